/*
 * Hands tasks from posting threads to one lazily started thread through a deque guarded by a
 * mutex. Once stopping is set, the thread drains the deque before it ends, and later posts run on
 * their caller. Either way an exception from a task ends in the log.
 */
#include "framework/serial_worker.hpp"

#include "framework/logging.hpp"

namespace lurq::framework
{
namespace
{

void run_guarded(const SerialWorker::Task& task, std::stop_token stop)
{
    try
    {
        task(std::move(stop));
    }
    catch (const std::exception& failure)
    {
        app_log()->error("a background task failed: {}", failure.what());
    }
    catch (...)
    {
        app_log()->error("a background task failed");
    }
}

} // namespace

SerialWorker::~SerialWorker()
{
    stop();
}

void SerialWorker::post(Task task)
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_stopping)
        {
            m_tasks.push_back(std::move(task));
            if (!m_thread.joinable())
            {
                m_thread = std::thread([this] { run(); });
            }
            m_wake.notify_one();
            return;
        }
    }
    // The mutex is already released here, so a task that runs inline may itself post without
    // deadlocking.
    run_guarded(task, m_stop.get_token());
}

void SerialWorker::stop()
{
    // Taking the thread out under the mutex leaves nothing for a second call to join; joining
    // after unlocking lets run() take the mutex and drain the queue.
    std::thread thread;
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_stop.request_stop();
        thread.swap(m_thread);
        m_wake.notify_one();
    }
    if (thread.joinable())
    {
        thread.join();
    }
}

void SerialWorker::run()
{
    for (;;)
    {
        Task task;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return !m_tasks.empty() || m_stopping; });
            if (m_tasks.empty())
            {
                return;
            }
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
        }
        run_guarded(task, m_stop.get_token());
    }
}

} // namespace lurq::framework
