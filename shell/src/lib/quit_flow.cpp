/*
 * Ends the application after giving the main page a chance to save. `request` sends a random token
 * and starts a timer; then either `flushed` with that token or the timer leads to `finish`. A
 * non-empty `m_token` marks a request as pending, and `m_finished` lets `finish` exit only once.
 */
#include "lib/quit_flow.hpp"

#include "framework/logging.hpp"
#include "lib/app_events.hpp"
#include "util/crypto.hpp"

namespace lurq::lib
{

QuitFlow::QuitFlow(std::shared_ptr<framework::MainLoopTimers> timers) : m_timers(std::move(timers)) {}

QuitFlow::~QuitFlow()
{
    // The timer callback holds a bare `this`, so it must not outlive this object.
    m_timers->cancel(m_timer);
}

void QuitFlow::request(framework::App& app)
{
    if (pending() || m_finished)
    {
        return;
    }
    framework::app_log()->info("quit requested from the tray");
    auto token = util::random_bytes(16);
    if (!token)
    {
        framework::app_log()->warn("quitting without waiting for the page: {}", token.error().message);
        return finish(app);
    }
    // 16 random bytes become 32 hex digits. The token is stored before the event goes out, so an
    // answer can be matched from then on.
    m_token = util::to_hex(token.value());
    if (auto sent = emit_to_window(app, "main", "app://flush-before-quit", nlohmann::json{{"token", m_token}}); !sent)
    {
        framework::app_log()->warn("quitting without waiting for the page: {}", sent.error().message);
        return finish(app);
    }
    auto timer = m_timers->start(flush_wait,
                                 [this, &app]
                                 {
                                     // The id is cleared first, so `finish` does not cancel the
                                     // timer whose callback is still running.
                                     m_timer = 0;
                                     framework::app_log()->warn("the page did not confirm its flush; quitting");
                                     finish(app);
                                     return false;
                                 });
    if (!timer)
    {
        framework::app_log()->warn("quitting without waiting for the page: {}", timer.error().message);
        return finish(app);
    }
    m_timer = timer.value();
}

void QuitFlow::flushed(framework::App& app, std::string_view token)
{
    // The pending test comes first because `m_token` is empty before a request, and an empty token
    // from the page would otherwise equal it.
    if (!pending() || !util::constant_time_equal(token, m_token))
    {
        return;
    }
    framework::app_log()->info("the page flushed; quitting");
    finish(app);
}

void QuitFlow::finish(framework::App& app)
{
    if (m_finished)
    {
        return;
    }
    m_finished = true;
    m_timers->cancel(m_timer);
    m_timer = 0;
    app.exit(0);
}

void request_quit(framework::App& app)
{
    if (auto* quit = app.try_state<QuitFlow>())
    {
        return quit->request(app);
    }
    app.exit(0);
}

} // namespace lurq::lib
