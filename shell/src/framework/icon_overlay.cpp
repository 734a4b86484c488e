/*
 * Draws a half-size overlay into the lower-right quarter of a window icon. Each target pixel
 * averages a 2 x 2 block of the overlay and is then blended over the base by alpha. An overlay of
 * the wrong size leaves the starting image as it is, whether that is the base or a clear icon.
 */
#include "framework/icon_overlay.hpp"

#include <cstddef>
#include <cstdint>

namespace lurq::framework
{
namespace
{

constexpr std::size_t pixel_bytes = static_cast<std::size_t>(overlay_icon_size) * overlay_icon_size * 4;

std::uint8_t byte_at(std::string_view rgba, int x, int y, int channel)
{
    // Rows are stored one after another, four bytes to a pixel: x 1, y 2, channel 3 is byte (2 *
    // 32 + 1) * 4 + 3 = 263.
    return static_cast<std::uint8_t>(rgba[(static_cast<std::size_t>(y) * overlay_icon_size + x) * 4 + channel]);
}

} // namespace

std::string compose_overlay_icon(const RgbaImage& base, std::string_view overlay)
{
    const bool base_fits =
        base.width == overlay_icon_size && base.height == overlay_icon_size && base.rgba.size() == pixel_bytes;
    std::string out = base_fits ? std::string(base.rgba) : std::string(pixel_bytes, '\0');
    if (overlay.size() != pixel_bytes)
    {
        return out;
    }
    constexpr int half = overlay_icon_size / 2;
    for (int y = 0; y < half; ++y)
    {
        for (int x = 0; x < half; ++x)
        {
            // A 2 x 2 box filter over premultiplied colour keeps the badge's edge free of dark fringes.
            double colour[3] = {0, 0, 0};
            double alpha = 0;
            for (int dy = 0; dy < 2; ++dy)
            {
                for (int dx = 0; dx < 2; ++dx)
                {
                    const double a = byte_at(overlay, x * 2 + dx, y * 2 + dy, 3) / 255.0;
                    for (int c = 0; c < 3; ++c)
                    {
                        colour[c] += byte_at(overlay, x * 2 + dx, y * 2 + dy, c) * a;
                    }
                    alpha += a;
                }
            }
            const double src_alpha = alpha / 4;
            // Shifts the target by half the side both ways, so x 0, y 0 lands on byte (16 * 32 +
            // 16) * 4 = 2112.
            const std::size_t at = (static_cast<std::size_t>(y + half) * overlay_icon_size + x + half) * 4;
            const double dst_alpha = static_cast<std::uint8_t>(out[at + 3]) / 255.0;
            const double out_alpha = src_alpha + dst_alpha * (1 - src_alpha);
            for (int c = 0; c < 3; ++c)
            {
                const double src = colour[c] / 4; // premultiplied
                const double dst = static_cast<std::uint8_t>(out[at + c]) * dst_alpha;
                // Dividing by the resulting alpha undoes the premultiplication, and the test
                // avoids dividing by zero where both layers are clear. With one opaque red pixel
                // in four, `src` is 63.75 and `src_alpha` 0.25: over a clear base red stays 255,
                // over opaque black it becomes 64.
                const double blended = out_alpha > 0 ? (src + dst * (1 - src_alpha)) / out_alpha : 0;
                out[at + c] = static_cast<char>(static_cast<std::uint8_t>(blended + 0.5));
            }
            out[at + 3] = static_cast<char>(static_cast<std::uint8_t>(out_alpha * 255 + 0.5));
        }
    }
    return out;
}

} // namespace lurq::framework
