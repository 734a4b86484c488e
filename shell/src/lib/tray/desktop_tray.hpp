#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "framework/app.hpp"
#include "framework/timers.hpp"
#include "framework/tray.hpp"
#include "util/result.hpp"

namespace lurq::lib
{

/// The tray icon "main-tray" for the whole run. Main thread only.
struct DesktopTray
{
    std::unique_ptr<framework::TrayIcon> icon;

    /// Whether the user can reach the application through the tray now.
    bool docked() const { return icon != nullptr && icon->docked(); }
};

/// The menu's two items, "open" and "quit", labelled in English when the identifier contains "overseas" and in
/// Chinese otherwise.
std::vector<framework::TrayMenuItem> tray_menu_items(std::string_view identifier);

/// Creates the tray icon with its menu and handlers, then the tray's managed states in order: DesktopTray,
/// TrayAlertState (only when the application has a window icon) and TrayPreviewState (always). Without a tray
/// host only TrayPreviewState is made. Errors: the host's failure to make the icon, "duplicate_state".
util::result<void> setup_tray(framework::App& app, std::shared_ptr<framework::TrayHost> host,
                              std::shared_ptr<framework::MainLoopTimers> timers);

/// The menu's items: "open" brings the main window forward, "quit" ends the application after the page's flush.
void on_tray_menu_event(framework::App& app, std::string_view item_id);
/// A primary click brings the main window forward; entering opens the preview, leaving schedules its hide.
void on_tray_icon_event(framework::App& app, const framework::TrayIconEvent& event);

} // namespace lurq::lib
