#pragma once

#include <string>
#include <string_view>

#include "framework/window.hpp"

namespace lurq::framework
{

/// Side of the square overlay the page draws (a count badge), in pixels; its RGBA takes 4096 bytes.
inline constexpr int overlay_icon_size = 32;

/// The window icon with an overlay in its lower-right quarter, as a taskbar shows one: `overlay` (32 x 32 RGBA)
/// is halved to 16 x 16 and laid over `base` (32 x 32 RGBA) with its alpha. Answers the 32 x 32 RGBA result,
/// or the halved overlay alone on a clear icon when `base` is not a 32 x 32 image. Safe from any thread.
std::string compose_overlay_icon(const RgbaImage& base, std::string_view overlay);

} // namespace lurq::framework
