/*
 * Makes the two images the blinking tray icon alternates between, as buffers the caller owns.
 * Input of an impossible size yields an empty result, which callers recognise by its empty rgba.
 */
#include "lib/tray/tray_icons.hpp"

#include <algorithm>
#include <cstddef>

namespace lurq::lib
{
namespace
{

bool well_formed(const framework::RgbaImage& icon)
{
    return icon.width > 0 && icon.height > 0 &&
           icon.rgba.size() == static_cast<std::size_t>(icon.width) * static_cast<std::size_t>(icon.height) * 4;
}

// Finds the centre of the corner zone that holds (x, y); false when the pixel lies in no corner zone.
bool corner_centre(int x, int y, int w, int h, int r, int& cx, int& cy)
{
    // For a 32 x 32 image with r = 6, columns 0 to 5 and 26 to 31 are the side zones, and the
    // centres lie at 6 and 25. If the zones overlap in a very small image, left and top win.
    const bool left = x < r;
    const bool right = x >= w - r;
    const bool top = y < r;
    const bool bottom = y >= h - r;
    if (!(left || right) || !(top || bottom))
    {
        return false;
    }
    cx = left ? r : w - r - 1;
    cy = top ? r : h - r - 1;
    return true;
}

} // namespace

TrayIconPixels rounded_tray_icon(const framework::RgbaImage& icon)
{
    if (!well_formed(icon))
    {
        return {};
    }
    TrayIconPixels out{icon.width, icon.height, std::string(icon.rgba)};
    const int w = icon.width;
    const int h = icon.height;
    const int r = std::max(1, w * 6 / 32);
    for (int y = 0; y < h; ++y)
    {
        for (int x = 0; x < w; ++x)
        {
            int cx = 0;
            int cy = 0;
            if (!corner_centre(x, y, w, h, r, cx, cy))
            {
                continue;
            }
            const long long dx = x - cx;
            const long long dy = y - cy;
            // With r = 6, pixel (1, 2) gives 25 + 16 = 41 > 36 and is cut, while (2, 2) gives 32
            // and stays. Only alpha is cleared; the colour bytes remain.
            if (dx * dx + dy * dy > static_cast<long long>(r) * r)
            {
                out.rgba[(static_cast<std::size_t>(y) * w + x) * 4 + 3] = 0;
            }
        }
    }
    return out;
}

TrayIconPixels blank_tray_icon(int width, int height)
{
    if (width <= 0 || height <= 0)
    {
        return {};
    }
    TrayIconPixels out{width, height, std::string(static_cast<std::size_t>(width) * height * 4, '\0')};
    for (std::size_t i = 3; i < out.rgba.size(); i += 4)
    {
        out.rgba[i] = 1;
    }
    return out;
}

} // namespace lurq::lib
