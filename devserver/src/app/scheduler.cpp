/*
 * Keeps jobs in a multimap sorted by due time, under one mutex. take_due moves jobs out for the
 * caller to run after the lock is released, so a job can itself call add without deadlock.
 */
#include "app/scheduler.hpp"

namespace lurq::devserver::app
{

void Scheduler::add(int64_t due_ms, Job job)
{
    {
        std::lock_guard lock(m_mutex);
        m_jobs.emplace(due_ms, std::move(job));
    }
    m_changed.notify_all();
}

std::vector<Job> Scheduler::take_due(int64_t now_ms)
{
    std::lock_guard lock(m_mutex);
    std::vector<Job> out;
    // upper_bound points past jobs due exactly at now_ms, so those are taken too.
    auto end = m_jobs.upper_bound(now_ms);
    for (auto it = m_jobs.begin(); it != end; ++it)
        out.push_back(std::move(it->second));
    m_jobs.erase(m_jobs.begin(), end);
    return out;
}

std::optional<int64_t> Scheduler::next_due() const
{
    std::lock_guard lock(m_mutex);
    if (m_jobs.empty())
        return std::nullopt;
    return m_jobs.begin()->first;
}

size_t Scheduler::size() const
{
    std::lock_guard lock(m_mutex);
    return m_jobs.size();
}

void Scheduler::clear()
{
    std::lock_guard lock(m_mutex);
    m_jobs.clear();
}

bool Scheduler::wait(std::chrono::milliseconds limit)
{
    std::unique_lock lock(m_mutex);
    // A timeout also returns true, so the caller has to look at the queue again.
    const size_t before = m_jobs.size();
    m_changed.wait_for(lock, limit, [&] { return m_stopped || m_jobs.size() != before; });
    return !m_stopped;
}

void Scheduler::stop()
{
    {
        // Setting the flag under the mutex keeps a waiter from missing the wake-up between its
        // test and its sleep.
        std::lock_guard lock(m_mutex);
        m_stopped = true;
    }
    m_changed.notify_all();
}

} // namespace lurq::devserver::app
