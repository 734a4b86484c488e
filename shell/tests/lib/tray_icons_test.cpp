/*
 * Tests the pixel work behind the tray icons: rounding the corners of an RGBA image by clearing
 * alpha, and making a blank icon. Test images are opaque with one fixed colour, so a changed
 * colour byte or a wrongly cut pixel shows up against the input. One test covers several sizes,
 * another follows the edge of the circle on a 32 x 32 image.
 */
#include <gtest/gtest.h>

#include <string>

#include "lib/tray/tray_icons.hpp"

namespace lurq::lib
{
namespace
{

// Four different bytes per pixel make a swapped or shifted channel visible.
std::string opaque(int w, int h)
{
    std::string pixels;
    for (int i = 0; i < w * h; ++i)
    {
        pixels += {'\x11', '\x22', '\x33', '\xff'};
    }
    return pixels;
}

int alpha(const TrayIconPixels& icon, int x, int y)
{
    // The cast matters where char is signed, as 255 would read as -1. In a 32 pixel wide icon, (1,
    // 3) is byte (3 * 32 + 1) * 4 + 3 = 391.
    return static_cast<unsigned char>(icon.rgba[(y * icon.width + x) * 4 + 3]);
}

TEST(RoundedTrayIcon, CutsEachCornerWithTheRadiusOfItsSize)
{
    const struct
    {
        int size;
        int radius;
    } cases[] = {{32, 6}, {16, 3}, {4, 1}, {1, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.size);
        const std::string pixels = opaque(c.size, c.size);
        const TrayIconPixels icon = rounded_tray_icon(framework::RgbaImage{c.size, c.size, pixels});
        ASSERT_EQ(icon.rgba.size(), pixels.size());
        const int r = c.radius;
        const int last = c.size - 1;
        // Every corner loses its outermost pixel (a 1 x 1 icon its only one); the corner centres and everything
        // between the zones stay.
        for (auto [x, y] : {std::pair{0, 0}, std::pair{last, 0}, std::pair{0, last}, std::pair{last, last}})
        {
            EXPECT_EQ(alpha(icon, x, y), 0) << x << "," << y;
        }
        // With size 1 and radius 1 the corner zones cover the whole icon, so there is no centre or
        // free edge to look at.
        if (c.size > 2 * r)
        {
            EXPECT_EQ(alpha(icon, r, r), 255);
            EXPECT_EQ(alpha(icon, c.size - r - 1, c.size - r - 1), 255);
            EXPECT_EQ(alpha(icon, c.size / 2, 0), 255) << "the top edge between the corners";
        }
        // Only alpha ever changes.
        for (std::size_t i = 0; i < icon.rgba.size(); i += 4)
        {
            ASSERT_EQ(icon.rgba.substr(i, 3), pixels.substr(i, 3));
        }
    }
}

TEST(RoundedTrayIcon, FollowsTheCircleInsideTheCornerZone)
{
    const std::string pixels = opaque(32, 32);
    const TrayIconPixels icon = rounded_tray_icon(framework::RgbaImage{32, 32, pixels});
    // r = 6 and r^2 = 36; the top-left centre is (6, 6), the bottom-right one (25, 25).
    const struct
    {
        int x, y, alpha;
    } cases[] = {
        {1, 3, 255},                // 25 + 9 = 34: inside the circle
        {0, 3, 0},                  // 36 + 9 = 45
        {5, 0, 0},                  // 1 + 36 = 37: just outside
        {6, 0, 255},                // not in a corner zone
        {0, 6, 255},                // not in a corner zone
        {2, 2, 255},                // 16 + 16 = 32
        {1, 1, 0},                  // 25 + 25 = 50
        {26, 0, 0},                 // top right, 1 + 36 = 37
        {31, 25, 255}, {31, 26, 0}, // bottom right, 36 + 1 = 37
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(alpha(icon, c.x, c.y), c.alpha) << c.x << "," << c.y;
    }
}

TEST(RoundedTrayIcon, RefusesPixelsThatDoNotMatchTheSize)
{
    const std::string pixels = opaque(4, 4);
    // A 5 x 4 image needs 80 bytes and gets 64. The refusal is an icon without pixels, not an
    // error.
    EXPECT_TRUE(rounded_tray_icon(framework::RgbaImage{5, 4, pixels}).rgba.empty());
    EXPECT_TRUE(rounded_tray_icon(framework::RgbaImage{0, 0, ""}).rgba.empty());
}

TEST(BlankTrayIcon, IsAlmostButNotEntirelyTransparent)
{
    const TrayIconPixels blank = blank_tray_icon(32, 16);
    ASSERT_EQ(blank.rgba.size(), 32u * 16 * 4);
    EXPECT_EQ(blank.width, 32);
    EXPECT_EQ(blank.height, 16);
    for (std::size_t i = 0; i < blank.rgba.size(); i += 4)
    {
        // The length is given because the literal starts with a null byte, where a plain
        // conversion would stop.
        ASSERT_EQ(blank.rgba.substr(i, 4), std::string("\0\0\0\x01", 4)) << i;
    }
}

} // namespace
} // namespace lurq::lib
