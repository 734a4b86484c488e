#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace lurq::devserver::app
{

class App;
class Effects;

/// Work that runs later under the App's lock, in a transaction of its own; what it queues on `Effects` follows
/// its commit, as for a request.
using Job = std::function<void(App&, Effects&)>;

/// What a request or a job does beyond the database: realtime pushes and scheduled jobs. They wait for the
/// transaction: a commit sends and schedules them, a rollback drops them, so no client hears of a change that
/// did not happen.
class Effects
{
  public:
    struct Push
    {
        std::vector<std::string> user_nos;
        std::string event;
        nlohmann::json data;
    };
    struct Scheduled
    {
        int64_t delay_ms;
        Job job;
    };

    /// One "event" frame for every socket of every listed user (one serialisation for all of them).
    void push(std::vector<std::string> user_nos, std::string event, nlohmann::json data)
    {
        m_pushes.push_back({std::move(user_nos), std::move(event), std::move(data)});
    }

    void schedule(int64_t delay_ms, Job job) { m_jobs.push_back({delay_ms, std::move(job)}); }

    std::vector<Push>& pushes() { return m_pushes; }
    std::vector<Scheduled>& jobs() { return m_jobs; }
    void clear()
    {
        m_pushes.clear();
        m_jobs.clear();
    }

  private:
    std::vector<Push> m_pushes;
    std::vector<Scheduled> m_jobs;
};

} // namespace lurq::devserver::app
