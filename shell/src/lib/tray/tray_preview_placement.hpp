#pragma once

#include <cstdint>
#include <optional>

#include "framework/tray.hpp"

namespace lurq::lib
{

/// A point in device pixels.
struct DevicePoint
{
    std::int32_t x = 0;
    std::int32_t y = 0;
};

/// Rounds to the nearest whole number, halves away from zero, into the signed 32-bit range; not-a-number is 0.
std::int32_t round_to_i32(double value);

/// Where the preview's top-left corner goes, in device pixels: its right edge on the icon's right edge and its
/// bottom edge on the icon's top edge. `scale` converts logical to device pixels (a rectangle given in physical
/// pixels is used as it is). Without a work area the position is clamped at 0 on either axis. With the work
/// area of the icon's monitor (logical pixels) the left clamp is that area's left edge, and a panel that would
/// leave the area at the top goes below the icon instead (a panel along the top of the screen).
DevicePoint place_tray_preview(const framework::TrayRect& tray, double scale, double width, double height,
                               const std::optional<framework::ScreenRect>& work_area);

/// The page's reported size kept to what a preview can be (logical pixels); not-a-number reads as the smallest.
double clamp_preview_extent(double value);

} // namespace lurq::lib
