#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "framework/app.hpp"
#include "framework/timers.hpp"

namespace lurq::lib
{

/// Quitting from the tray: the main page gets "app://flush-before-quit" {token} to save what the user typed, and
/// the application ends with exit code 0 as soon as the page answers `flush_before_quit_done` with that token, or
/// after `flush_wait` without an answer. Main thread only.
class QuitFlow
{
  public:
    static constexpr std::chrono::milliseconds flush_wait{2000};

    explicit QuitFlow(std::shared_ptr<framework::MainLoopTimers> timers);
    ~QuitFlow();
    QuitFlow(const QuitFlow&) = delete;
    QuitFlow& operator=(const QuitFlow&) = delete;

    /// Starts the quit; a second request while one waits changes nothing. Without a main window, a token or a
    /// timer the application ends at once.
    void request(framework::App& app);
    /// The page's answer; a token that is not the pending one is ignored.
    void flushed(framework::App& app, std::string_view token);
    bool pending() const { return !m_token.empty(); }

  private:
    void finish(framework::App& app);

    std::shared_ptr<framework::MainLoopTimers> m_timers;
    std::string m_token;
    framework::MainLoopTimers::TimerId m_timer = 0;
    bool m_finished = false;
};

/// The tray menu's "quit": through the QuitFlow state, or at once without it.
void request_quit(framework::App& app);

} // namespace lurq::lib
