#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "app/effects.hpp"

namespace lurq::devserver::app
{

/// Jobs by due time on the App's clock (milliseconds). Safe from any thread. Tests drive it by moving their clock
/// (`App::run_due_jobs`); the running server has a thread that waits for the next due time.
class Scheduler
{
  public:
    void add(int64_t due_ms, Job job);

    /// Removes the jobs due at `now_ms`, earliest first (jobs due together keep the order they were added in).
    std::vector<Job> take_due(int64_t now_ms);

    std::optional<int64_t> next_due() const;
    size_t size() const;
    void clear();

    /// Waits at most `limit`, returning early when a job is added or `stop` is called. False once stopped.
    bool wait(std::chrono::milliseconds limit);
    void stop();

  private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::multimap<int64_t, Job> m_jobs;
    bool m_stopped = false;
};

} // namespace lurq::devserver::app
