#pragma once

#include <string>

#include "framework/window.hpp"

namespace lurq::lib
{

/// Pixels the tray owns (RGBA, row by row, no padding).
struct TrayIconPixels
{
    int width = 0;
    int height = 0;
    std::string rgba;

    framework::RgbaImage view() const { return framework::RgbaImage{width, height, rgba}; }
};

/// The normal tray icon: a copy of `icon` whose four corners are cut round with the radius
/// max(1, floor(width * 6 / 32)). An image whose pixel count does not match its size gives an empty result.
TrayIconPixels rounded_tray_icon(const framework::RgbaImage& icon);

/// The blinking phase: the same size, every pixel (0, 0, 0, 1), almost but not entirely transparent.
TrayIconPixels blank_tray_icon(int width, int height);

} // namespace lurq::lib
