/*
 * Tells from the names of device nodes whether there is a graphics device to draw with, and hands
 * a software verdict to WebKit through an environment variable.
 */
#include "platform/render_path.hpp"

#include <initializer_list>
#include <string>
#include <string_view>
#include <system_error>

#include <glib.h>

namespace lurq::platform
{
namespace
{

bool any_entry_starts_with(const std::filesystem::path& dir, std::initializer_list<std::string_view> prefixes)
{
    // A missing or unreadable folder sets the error instead of throwing, so it counts as having no
    // match.
    std::error_code error;
    for (std::filesystem::directory_iterator it(dir, error), end; !error && it != end; it.increment(error))
    {
        const std::string name = it->path().filename().string();
        for (std::string_view prefix : prefixes)
        {
            if (name.starts_with(prefix))
            {
                return true;
            }
        }
    }
    return false;
}

} // namespace

RenderPath detect_render_path(const std::filesystem::path& dev_root)
{
    // The proprietary NVIDIA driver may run GL without DRI nodes, through its own device nodes.
    const bool device =
        any_entry_starts_with(dev_root / "dri", {"renderD", "card"}) || any_entry_starts_with(dev_root, {"nvidia"});
    return device ? RenderPath::Accelerated : RenderPath::Software;
}

void prepare_render_path(RenderPath path)
{
    if (path == RenderPath::Software)
    {
        // FALSE leaves a value that is already in the environment untouched, whatever it says.
        g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", FALSE);
    }
}

} // namespace lurq::platform
