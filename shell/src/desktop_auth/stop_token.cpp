/*
 * Lets a blocking wait on a descriptor end early through a cancel signal or a deadline. fire()
 * sets a flag and makes an eventfd readable; wait_for_fd polls that descriptor beside the caller's
 * own and reads the flag to tell a cancel from other wake-ups.
 */
#include "desktop_auth/stop_token.hpp"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace lurq::desktop_auth
{

CancelSignal::CancelSignal() : m_fd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

CancelSignal::~CancelSignal()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void CancelSignal::fire() noexcept
{
    // Only the first call goes on to write. The flag is set before the write, so a waiter woken by
    // the descriptor already sees fired() as true.
    if (m_fired.exchange(true))
        return;
    if (m_fd >= 0)
    {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(m_fd, &one, sizeof one);
    }
}

int poll_timeout_ms(Clock::time_point deadline)
{
    if (deadline == Clock::time_point::max())
        return -1;
    const auto now = Clock::now();
    if (deadline <= now)
        return 0;
    // Round up so a wake-up never comes a fraction of a millisecond before the deadline.
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
    return int(std::min<long long>(ms, INT_MAX));
}

WaitOutcome wait_for_fd(int fd, short events, Clock::time_point local_deadline, const StopToken& stop)
{
    for (;;)
    {
        if (stop.cancel != nullptr && stop.cancel->fired())
            return WaitOutcome::cancelled;
        pollfd fds[2] = {{fd, events, 0}, {-1, POLLIN, 0}};
        nfds_t count = 1;
        if (stop.cancel != nullptr && stop.cancel->fd() >= 0)
        {
            fds[1].fd = stop.cancel->fd();
            count = 2;
        }
        const auto wake = std::min(local_deadline, stop.limit);
        int timeout = poll_timeout_ms(wake);
        // Without an event descriptor the cancel flag is polled instead.
        if (stop.cancel != nullptr && stop.cancel->fd() < 0)
            timeout = timeout < 0 ? 50 : std::min(timeout, 50);
        // EINTR is not a failure: the checks below run, and the next round computes the timeout
        // afresh from the deadlines.
        const int rc = ::poll(fds, count, timeout);
        if (rc < 0 && errno != EINTR)
            return WaitOutcome::failed;
        if (stop.cancel != nullptr && stop.cancel->fired())
            return WaitOutcome::cancelled;
        // Any revents bit counts, including POLLERR and POLLHUP, so ready can also mean that the
        // caller's next call on fd will report an error.
        if (rc > 0 && fds[0].revents != 0)
            return WaitOutcome::ready;
        const auto now = Clock::now();
        // Tested before the local deadline, so when both have passed the result is limit_reached.
        if (now >= stop.limit)
            return WaitOutcome::limit_reached;
        if (now >= local_deadline)
            return WaitOutcome::timed_out;
    }
}

} // namespace lurq::desktop_auth
