#include "lib/app_context.hpp"

// The icon's raw pixels are linked in as read-only data; the path comes from the build.
__asm__(".section .rodata\n"
        ".global lurq_window_icon_rgba\n"
        ".hidden lurq_window_icon_rgba\n"
        ".balign 16\n"
        "lurq_window_icon_rgba:\n"
        ".incbin \"" LURQ_WINDOW_ICON_RGBA "\"\n"
        ".global lurq_window_icon_rgba_end\n"
        ".hidden lurq_window_icon_rgba_end\n"
        "lurq_window_icon_rgba_end:\n"
        ".previous\n");

extern "C" const char lurq_window_icon_rgba[];
extern "C" const char lurq_window_icon_rgba_end[];

namespace lurq::lib
{

framework::RgbaImage default_window_icon()
{
    const auto size = static_cast<size_t>(lurq_window_icon_rgba_end - lurq_window_icon_rgba);
    return framework::RgbaImage{32, 32, std::string_view(lurq_window_icon_rgba, size)};
}

} // namespace lurq::lib
