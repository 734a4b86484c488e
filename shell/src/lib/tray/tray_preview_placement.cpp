/*
 * Works out where a tray preview goes and turns the result into whole device pixels. Logical
 * inputs are scaled first, a tray rectangle already in physical pixels is left alone, and only the
 * finished position is rounded, so rounding errors do not add up. A scale that is not a positive
 * finite number counts as 1.
 */
#include "lib/tray/tray_preview_placement.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lurq::lib
{
namespace
{

constexpr double min_extent = 16;
constexpr double max_extent = 1024;

double usable_scale(double scale)
{
    return std::isfinite(scale) && scale > 0 ? scale : 1.0;
}

} // namespace

std::int32_t round_to_i32(double value)
{
    if (std::isnan(value))
    {
        return 0;
    }
    const double rounded = std::round(value);
    // The limits are tested before the cast because converting an out-of-range double to an
    // integer is undefined; infinities are caught the same way.
    if (rounded >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
    {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (rounded <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
    {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(rounded);
}

DevicePoint place_tray_preview(const framework::TrayRect& tray, double scale, double width, double height,
                               const std::optional<framework::ScreenRect>& work_area)
{
    const double s = usable_scale(scale);
    const double to_device = tray.physical ? 1.0 : s;
    const double x = tray.x * to_device;
    const double y = tray.y * to_device;
    const double tray_width = tray.width * to_device;
    const double tray_height = tray.height * to_device;

    double left = 0;
    double top = 0;
    if (work_area)
    {
        left = work_area->x * s;
        top = work_area->y * s;
    }
    const double px = std::max(left, x + tray_width - width * s);
    double py = y - height * s;
    if (work_area)
    {
        // With scale 2, a logical icon at y 0 and 24 high, a preview 200 high and a work area top
        // of 24, py is -400, less than 48, so it becomes 48.
        py = py < top ? y + tray_height : py;
    }
    else
    {
        py = std::max(0.0, py);
    }
    return DevicePoint{round_to_i32(px), round_to_i32(py)};
}

double clamp_preview_extent(double value)
{
    return std::isnan(value) ? min_extent : std::clamp(value, min_extent, max_extent);
}

} // namespace lurq::lib
