/*
 * Blinks the tray icon by flipping between two stored images on a repeating timer. The alert flag,
 * the timer id and the phase change together in set_alert, and the tick only flips the phase.
 */
#include "lib/tray/tray_alert.hpp"

#include "framework/logging.hpp"

namespace lurq::lib
{

TrayAlertState::TrayAlertState(framework::TrayIcon& icon, TrayIconPixels normal, TrayIconPixels blank,
                               std::shared_ptr<framework::MainLoopTimers> timers)
    : m_icon(icon), m_normal(std::move(normal)), m_blank(std::move(blank)), m_timers(std::move(timers))
{
}

TrayAlertState::~TrayAlertState()
{
    m_timers->cancel(m_blink);
}

void TrayAlertState::set_alert(bool alert)
{
    if (!alert)
    {
        m_alerting.store(false);
        m_timers->cancel(m_blink);
        m_blink = 0;
        apply(Phase::Normal);
        return;
    }
    // A repeated call while on must not restart the rhythm or start a second timer.
    if (m_alerting.exchange(true))
    {
        return;
    }
    m_timers->cancel(m_blink);
    apply(Phase::Blank);
    auto started = m_timers->start(blink_period,
                                   [this]
                                   {
                                       // With the blank icon at 0 ms, the normal one follows at
                                       // 500 ms and the blank one at 1000 ms.
                                       apply(m_phase == Phase::Blank ? Phase::Normal : Phase::Blank);
                                       return true;
                                   });
    if (!started)
    {
        // The flag stays true, so another set_alert(true) does not retry until the alert has been
        // turned off.
        m_blink = 0;
        framework::app_log()->warn("tray blink timer failed: {}", started.error().message);
        apply(Phase::Normal);
        return;
    }
    m_blink = started.value();
}

void TrayAlertState::apply(Phase phase)
{
    m_phase = phase;
    // A refused icon change leaves the previous icon; the next phase tries again.
    (void)m_icon.set_icon(phase == Phase::Blank ? m_blank.view() : m_normal.view());
}

} // namespace lurq::lib
