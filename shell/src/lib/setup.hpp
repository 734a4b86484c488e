#pragma once

#include <filesystem>
#include <memory>

#include "framework/app_builder.hpp"
#include "framework/plugins/notifications_plugin.hpp"
#include "framework/timers.hpp"
#include "framework/tray.hpp"

namespace lurq::lib
{

/// The platform's side of the tray, the preview and the toasts. A member left empty (tests) leaves its part out:
/// no tray host, no icon; no timers, no blinking, delayed hide or flush wait; no notifier, toasts only log.
struct DesktopAlertFacilities
{
    std::shared_ptr<framework::TrayHost> tray_host;
    std::shared_ptr<framework::MainLoopTimers> timers;
    std::shared_ptr<framework::plugins::Notifier> notifier;
};

/// The setup hook, in this order: logging at Info and above (standard error and "<log_dir>/lurq.log"); the tray
/// icon "main-tray" with its menu; TrayAlertState when there is a window icon; TrayPreviewState; then the
/// toasts and the quit flow. Fails when the log file cannot be opened, the tray icon cannot be made or a state
/// exists twice.
framework::SetupHook make_setup_app(std::filesystem::path log_dir, DesktopAlertFacilities facilities);

} // namespace lurq::lib
