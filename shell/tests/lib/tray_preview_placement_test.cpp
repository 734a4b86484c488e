/*
 * Tables of cases for the arithmetic that places the tray preview: where its top-left device pixel
 * goes, how a double becomes a 32-bit integer, and how large a page may make itself. The placement
 * puts the preview's right edge on the icon's right edge and its bottom on the icon's top, then
 * keeps it within the work area. Unusable numbers must still give a defined position or size.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "lib/tray/tray_preview_placement.hpp"

namespace lurq::lib
{
namespace
{

constexpr std::int32_t i32_max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t i32_min = std::numeric_limits<std::int32_t>::min();
const double nan = std::numeric_limits<double>::quiet_NaN();

// The tray rectangle's last member says whether it is already in device pixels; if false, it is
// multiplied by the scale. Width, height and work area are logical, while the expected point is in
// device pixels.
struct PlacementCase
{
    const char* name;
    framework::TrayRect tray;
    double scale;
    double width;
    double height;
    std::optional<framework::ScreenRect> work_area;
    DevicePoint expected;
};

TEST(PlaceTrayPreview, AlignsWithTheIconAndStaysOnItsMonitor)
{
    // In the first row the right edge is 1800 + 24 = 1824, less 264 * 1.5 = 396 gives x 1428, and
    // 1040 - 120 * 1.5 gives y 860. In the first top panel row 0 - 160 lies above the work area's
    // top at 24, so the preview goes to the icon's bottom, 0 + 24 = 24. In the negative halves row
    // x is -200.5 - 100 = -300.5, which becomes -301.
    const PlacementCase cases[] = {
        {"worked example", {1800, 1040, 24, 24, true}, 1.5, 264, 120, std::nullopt, {1428, 860}},
        {"worked example in its work area",
         {1800, 1040, 24, 24, true},
         1.5,
         264,
         120,
         framework::ScreenRect{0, 0, 1280, 720},
         {1428, 860}},
        {"logical rectangle scaled", {1200, 693, 16, 24, false}, 1.5, 264, 120, std::nullopt, {1428, 860}},
        {"top-left corner clamps at 0", {4, 10, 24, 24, false}, 1, 264, 160, std::nullopt, {0, 0}},
        {"top panel flips below the icon",
         {1500, 0, 24, 24, false},
         1,
         264,
         160,
         framework::ScreenRect{0, 24, 1600, 976},
         {1260, 24}},
        {"top panel at scale 2",
         {700, 0, 24, 24, false},
         2,
         264,
         160,
         framework::ScreenRect{0, 24, 800, 476},
         {920, 48}},
        {"room above inside the work area",
         {1500, 976, 24, 24, false},
         1,
         264,
         160,
         framework::ScreenRect{0, 0, 1600, 976},
         {1260, 816}},
        {"monitor left of and above the primary",
         {-300, -60, 24, 24, false},
         1,
         264,
         160,
         framework::ScreenRect{-1920, -1080, 1920, 1056},
         {-540, -220}},
        {"left edge of a negative-origin monitor",
         {-1910, -60, 24, 24, false},
         1,
         264,
         160,
         framework::ScreenRect{-1920, -1080, 1920, 1056},
         {-1920, -220}},
        {"halves round away from zero", {100.25, 300.25, 0, 24, false}, 2, 50, 50, std::nullopt, {101, 501}},
        {"negative halves round away from zero",
         {-100.25, -300.25, 0, 24, false},
         2,
         50,
         50,
         framework::ScreenRect{-1000, -1000, 2000, 2000},
         {-301, -701}},
        {"not a number", {nan, nan, 24, 24, false}, 1, 264, 160, std::nullopt, {0, 0}},
        {"not a number in a work area",
         {100, nan, 24, 24, false},
         1,
         20,
         20,
         framework::ScreenRect{0, 0, 500, 500},
         {104, 0}},
        {"beyond 32 bits",
         {std::ldexp(1.0, 40), std::ldexp(1.0, 40), 24, 24, true},
         1,
         264,
         160,
         std::nullopt,
         {i32_max, i32_max}},
        {"unusable scale reads as 1", {500, 500, 24, 24, false}, 0, 264, 160, std::nullopt, {260, 340}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const DevicePoint at = place_tray_preview(c.tray, c.scale, c.width, c.height, c.work_area);
        EXPECT_EQ(at.x, c.expected.x);
        EXPECT_EQ(at.y, c.expected.y);
    }
}

TEST(RoundToI32, RoundsHalvesAwayFromZeroIntoRange)
{
    // Values outside the range end at its limits and not a number becomes 0, because converting
    // such a double directly is undefined behaviour.
    const struct
    {
        double value;
        std::int32_t expected;
    } cases[] = {
        {0.5, 1},
        {1.5, 2},
        {2.4999, 2},
        {-0.5, -1},
        {-2.5, -3},
        {nan, 0},
        {std::ldexp(1.0, 40), i32_max},
        {-std::ldexp(1.0, 40), i32_min},
        {std::numeric_limits<double>::infinity(), i32_max},
        {2147483647.4, i32_max},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(round_to_i32(c.value), c.expected) << c.value;
    }
}

TEST(ClampPreviewExtent, KeepsPageSizesSane)
{
    EXPECT_EQ(clamp_preview_extent(264), 264);
    EXPECT_EQ(clamp_preview_extent(280.5), 280.5);
    EXPECT_EQ(clamp_preview_extent(0), 16);
    EXPECT_EQ(clamp_preview_extent(-5), 16);
    // Not a number compares false with both limits, so checks written only as "below 16" and
    // "above 1024" would let it through.
    EXPECT_EQ(clamp_preview_extent(nan), 16);
    EXPECT_EQ(clamp_preview_extent(1e9), 1024);
}

} // namespace
} // namespace lurq::lib
