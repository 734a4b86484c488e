#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace lurq::desktop_auth
{

using Clock = std::chrono::steady_clock;

/// A one-shot flag that a poll() can wait on: once fired, its descriptor stays readable. fire() and fired() are
/// safe from any thread; the descriptor lives as long as the object.
class CancelSignal
{
  public:
    CancelSignal();
    ~CancelSignal();
    CancelSignal(const CancelSignal&) = delete;
    CancelSignal& operator=(const CancelSignal&) = delete;

    void fire() noexcept;
    bool fired() const noexcept { return m_fired.load(); }
    /// -1 when the system had no event descriptor to give; fired() still works then.
    int fd() const noexcept { return m_fd; }

  private:
    int m_fd = -1;
    std::atomic<bool> m_fired{false};
};

/// What ends every wait of a sign-in: the cancel signal and the overall limit.
struct StopToken
{
    const CancelSignal* cancel = nullptr;
    Clock::time_point limit = Clock::time_point::max();
};

enum class WaitOutcome : std::uint8_t
{
    ready,
    timed_out,
    cancelled,
    limit_reached,
    failed,
};

/// Waits until fd reports one of events, local_deadline passes or stop ends the wait; a cancel is reported first.
WaitOutcome wait_for_fd(int fd, short events, Clock::time_point local_deadline, const StopToken& stop);

/// Milliseconds from now until deadline for poll(), clamped to [0, INT_MAX]; -1 for "no deadline".
int poll_timeout_ms(Clock::time_point deadline);

} // namespace lurq::desktop_auth
