/*
 * Builds the hook that brings a new application up step by step, and the first step that fails
 * ends the hook with its own error. Logging comes first because the toasts and the tray states
 * report their failures through the application log. The facilities are captured in the hook,
 * which hands the same timers to the tray and the quit flow.
 */
#include "lib/setup.hpp"

#include "framework/logging.hpp"
#include "lib/quit_flow.hpp"
#include "lib/toasts/desktop_toasts.hpp"
#include "lib/tray/desktop_tray.hpp"

namespace lurq::lib
{
namespace
{

/// Stands in when the platform gives no timers: every start fails, which each user logs and survives.
class NoTimers final : public framework::MainLoopTimers
{
  public:
    util::result<TimerId> start(std::chrono::milliseconds, Tick) override
    {
        return util::make_error("timer_failed", "no main-loop timers");
    }
    void cancel(TimerId) override {}
};

} // namespace

framework::SetupHook make_setup_app(std::filesystem::path log_dir, DesktopAlertFacilities facilities)
{
    if (!facilities.timers)
    {
        facilities.timers = std::make_shared<NoTimers>();
    }
    return [log_dir = std::move(log_dir), facilities = std::move(facilities)](framework::App& app) -> util::result<void>
    {
        if (auto logging = framework::init_logging(log_dir); !logging)
        {
            return logging.error();
        }
        framework::app_log()->info("{} {} started", app.context().product_name, app.context().version);
        if (auto tray = setup_tray(app, facilities.tray_host, facilities.timers); !tray)
        {
            return tray.error();
        }
        if (auto toasts = app.manage<DesktopToasts>(app, facilities.notifier); !toasts)
        {
            return toasts.error();
        }
        if (auto quit = app.manage<QuitFlow>(facilities.timers); !quit)
        {
            return quit.error();
        }
        return util::success();
    };
}

} // namespace lurq::lib
