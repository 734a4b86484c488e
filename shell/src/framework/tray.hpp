#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/window.hpp"
#include "util/result.hpp"

namespace lurq::framework
{

/// The tray icon's place on the screen as the system reports it: logical pixels (real numbers) or physical
/// pixels (whole numbers).
struct TrayRect
{
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    bool physical = false;
};

/// A rectangle in logical pixels.
struct ScreenRect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

/// A monitor as the tray sees it: the area windows may use (without panels) and the device pixels per logical
/// pixel.
struct MonitorInfo
{
    ScreenRect work_area;
    double scale = 1.0;
};

enum class TrayIconEventKind : std::uint8_t
{
    LeftClick, // the primary button released over the icon after a press on it
    Enter,
    Leave,
};

struct TrayIconEvent
{
    TrayIconEventKind kind;
    TrayRect rect; // the icon's rectangle when the event happened
};

struct TrayMenuItem
{
    std::string id;
    std::string label;
};

/// How the icon is made. The menu opens on the secondary button only; a primary click is an event instead.
struct TrayIconConfig
{
    std::string id; // "main-tray"
    std::string tooltip;
    std::vector<TrayMenuItem> menu;
};

/// What the icon reports; both run on the main thread.
struct TrayIconHandlers
{
    std::function<void(std::string_view item_id)> on_menu;
    std::function<void(const TrayIconEvent& event)> on_icon;
};

/// One icon in the desktop's notification area. Main thread only.
class TrayIcon
{
  public:
    virtual ~TrayIcon() = default;

    /// Shows a copy of `image`; an empty image shows nothing. Errors: "invalid_argument" for a size that does not
    /// match the pixels.
    virtual util::result<void> set_icon(const RgbaImage& image) = 0;
    /// Whether a notification area holds the icon now, so the user can reach the application through it.
    virtual bool docked() const = 0;
};

/// The desktop's notification area. Main thread only.
class TrayHost
{
  public:
    virtual ~TrayHost() = default;

    /// Creates the icon; it stays until destroyed and docks again whenever a notification area appears.
    /// Errors: "tray_failed".
    virtual util::result<std::unique_ptr<TrayIcon>> create_icon(const TrayIconConfig& config,
                                                                TrayIconHandlers handlers) = 0;
    /// The monitor that holds the point (logical pixels), or none when the point lies on no monitor.
    virtual std::optional<MonitorInfo> monitor_at(double x, double y) = 0;
};

} // namespace lurq::framework
