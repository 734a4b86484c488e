/*
 * Passes an address to the desktop's registered handler through GIO and turns a failure into an
 * "open_failed" error with GLib's own message.
 */
#include "platform/gio_opener.hpp"

#include <gio/gio.h>

namespace lurq::platform
{

util::result<void> GioUrlLauncher::open_url(const std::string& url)
{
    GError* error = nullptr;
    if (!g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error))
    {
        std::string message = error != nullptr ? error->message : "no handler";
        g_clear_error(&error);
        return util::make_error("open_failed", message);
    }
    return util::success();
}

} // namespace lurq::platform
