#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

#include "util/result.hpp"

namespace lurq::framework
{

/// Timers on the event loop: ticks run on the main thread between other main-loop work, so a tick never races a
/// command or a toolkit callback. Main thread only.
class MainLoopTimers
{
  public:
    using TimerId = std::uint64_t;
    /// Called on every expiry; answering false ends the timer (a one-shot timer answers false).
    using Tick = std::function<bool()>;

    virtual ~MainLoopTimers() = default;

    /// Starts a timer that first fires `interval` from now. Never answers the id 0.
    /// Errors: "timer_failed" when the loop cannot take one more timer.
    virtual util::result<TimerId> start(std::chrono::milliseconds interval, Tick tick) = 0;
    /// Stops a timer; an id that already ended (or 0) is ignored.
    virtual void cancel(TimerId id) = 0;
};

} // namespace lurq::framework
