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

util::result<void> GioUrlLauncher::open_notification_settings()
{
    gchar* program = g_find_program_in_path("gnome-control-center");
    if (program == nullptr)
    {
        return util::success();
    }
    const gchar* argv[] = {program, "notifications", nullptr};
    GError* error = nullptr;
    const bool spawned =
        g_spawn_async(nullptr, const_cast<gchar**>(argv), nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, nullptr, &error);
    g_free(program);
    if (!spawned)
    {
        std::string message = error != nullptr ? error->message : "spawn failed";
        g_clear_error(&error);
        return util::make_error("open_failed", message);
    }
    return util::success();
}

} // namespace lurq::platform
