#pragma once

#include <atomic>
#include <memory>

#include "framework/timers.hpp"
#include "framework/tray.hpp"
#include "lib/tray/tray_icons.hpp"

namespace lurq::lib
{

/// The tray icon's new-message alert: while on, the icon alternates between the blank and the normal icon,
/// one change per 500 ms, driven by one main-loop timer. Exists only when the application has a window icon.
/// Main thread only, except `alerting`, which anything may read.
class TrayAlertState
{
  public:
    static constexpr std::chrono::milliseconds blink_period{500};

    TrayAlertState(framework::TrayIcon& icon, TrayIconPixels normal, TrayIconPixels blank,
                   std::shared_ptr<framework::MainLoopTimers> timers);
    ~TrayAlertState();
    TrayAlertState(const TrayAlertState&) = delete;
    TrayAlertState& operator=(const TrayAlertState&) = delete;

    /// On: starts blinking with the blank icon unless it blinks already. Off: stops and shows the normal icon
    /// at once. Turning it off and on again within one period still leaves one timer running. A timer that
    /// cannot start is logged; the alert stays on with the normal icon.
    void set_alert(bool alert);
    bool alerting() const { return m_alerting.load(); }

  private:
    enum class Phase : std::uint8_t
    {
        Blank,
        Normal,
    };
    void apply(Phase phase);

    framework::TrayIcon& m_icon;
    TrayIconPixels m_normal;
    TrayIconPixels m_blank;
    std::shared_ptr<framework::MainLoopTimers> m_timers;
    std::atomic<bool> m_alerting{false};
    framework::MainLoopTimers::TimerId m_blink = 0;
    Phase m_phase = Phase::Normal;
};

} // namespace lurq::lib
