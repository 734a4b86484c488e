#pragma once

#include <chrono>
#include <map>

#include "framework/timers.hpp"

namespace lurq::fakes
{

/// Main-loop timers on a clock that only moves when a test advances it; due ticks run in time order.
class FakeTimers final : public framework::MainLoopTimers
{
  public:
    util::result<TimerId> start(std::chrono::milliseconds interval, Tick tick) override
    {
        if (refuse)
        {
            return util::make_error("timer_failed", "refused by the test");
        }
        const TimerId id = m_next++;
        m_timers.emplace(id, Timer{now + interval, interval, std::move(tick)});
        return id;
    }

    void cancel(TimerId id) override { m_timers.erase(id); }

    /// Moves the clock forward, running every tick that falls due on the way.
    void advance(std::chrono::milliseconds by)
    {
        const auto until = now + by;
        while (true)
        {
            auto next = m_timers.end();
            for (auto it = m_timers.begin(); it != m_timers.end(); ++it)
            {
                if (it->second.due <= until && (next == m_timers.end() || it->second.due < next->second.due))
                {
                    next = it;
                }
            }
            if (next == m_timers.end())
            {
                break;
            }
            now = next->second.due;
            const TimerId id = next->first;
            Tick tick = next->second.tick; // a tick may cancel or start timers
            const bool again = tick();
            auto still = m_timers.find(id);
            if (still != m_timers.end())
            {
                if (again)
                {
                    still->second.due = now + still->second.interval;
                }
                else
                {
                    m_timers.erase(still);
                }
            }
        }
        now = until;
    }

    std::size_t running() const { return m_timers.size(); }

    std::chrono::milliseconds now{0};
    bool refuse = false;

  private:
    struct Timer
    {
        std::chrono::milliseconds due;
        std::chrono::milliseconds interval;
        Tick tick;
    };
    std::map<TimerId, Timer> m_timers;
    TimerId m_next = 1;
};

} // namespace lurq::fakes
