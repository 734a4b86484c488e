#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>

namespace lurq::framework
{

/// One background thread that runs tasks in the order they were posted. Each task gets the worker's stop token;
/// `stop` (and the destructor) requests the stop, lets every task still queued run with the stop requested, so
/// each can settle its caller quickly, and joins. A task must watch the token wherever it may wait.
///
/// Thread rules: `post` and `stop` are safe from any thread except the worker's own. Nothing a task throws
/// escapes the thread (it is logged).
class SerialWorker
{
  public:
    using Task = std::function<void(std::stop_token)>;

    SerialWorker() = default;
    ~SerialWorker();
    SerialWorker(const SerialWorker&) = delete;
    SerialWorker& operator=(const SerialWorker&) = delete;

    /// Queues `task`; the thread starts with the first task. After `stop` the task runs at once on the calling
    /// thread, with the stop requested.
    void post(Task task);

    /// Requests the stop and waits for the thread; idempotent.
    void stop();

  private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Task> m_tasks;
    std::stop_source m_stop;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace lurq::framework
