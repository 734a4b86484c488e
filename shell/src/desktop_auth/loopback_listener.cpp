/*
 * Receives the browser's sign-in redirect on a loopback TCP socket. open binds it and records the
 * host text and port; wait_for_callback then serves one connection at a time, reading, parsing and
 * answering each request until one settles the sign-in, a stop arrives or the socket fails. The
 * sockets are non-blocking and the waiting is done in wait_for_fd, which is what lets a cancel or
 * the overall limit interrupt it. Each return from the wait leaves the listener closed, so another
 * sign-in needs a new one.
 */
#include "desktop_auth/loopback_listener.hpp"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace lurq::desktop_auth
{
namespace
{

constexpr size_t k_read_chunk = 1024;

/// Closes an accepted connection on every way out of serving it.
struct Connection
{
    int fd;
    ~Connection() { ::close(fd); }
};

void write_reply(int connection, const std::string& reply, const SignInLimits& limits, const StopToken& stop)
{
    // One deadline covers the whole reply, however many partial sends it takes.
    const auto deadline = Clock::now() + limits.reply_write;
    size_t sent = 0;
    while (sent < reply.size())
    {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return; otherwise
        // SIGPIPE would by default end the process.
        const ssize_t n = ::send(connection, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0)
        {
            sent += size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // A failed, partial or late write is left as it is.
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
            return;
        // Giving up here does not change the sign-in's result, which was parsed before the reply
        // was started.
        if (wait_for_fd(connection, POLLOUT, deadline, stop) != WaitOutcome::ready)
            return;
    }
}

// Anything but cancelled is reported as a timeout, so callers pass only cancelled or
// limit_reached.
util::result<std::string> stop_error(WaitOutcome outcome)
{
    if (outcome == WaitOutcome::cancelled)
        return util::make_error("cancelled", "the sign-in was cancelled");
    return util::make_error("timeout", "the sign-in limit passed");
}

} // namespace

LoopbackListener::~LoopbackListener()
{
    close();
}

// The source is left with -1, so its destructor does not close the descriptor that now belongs
// here.
LoopbackListener::LoopbackListener(LoopbackListener&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)),
      m_port(other.m_port),
      m_host(std::move(other.m_host)),
      m_peer_check(std::move(other.m_peer_check))
{
}

LoopbackListener& LoopbackListener::operator=(LoopbackListener&& other) noexcept
{
    if (this != &other)
    {
        // The old socket must be closed before its number is overwritten, or it would leak; the
        // self-assignment test keeps this from closing the socket being kept.
        close();
        m_fd = std::exchange(other.m_fd, -1);
        m_port = other.m_port;
        m_host = std::move(other.m_host);
        m_peer_check = std::move(other.m_peer_check);
    }
    return *this;
}

void LoopbackListener::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    // The -1 makes a second close do nothing and makes wait_for_callback refuse to start.
    m_fd = -1;
}

util::result<LoopbackListener> LoopbackListener::open()
{
    // The socket belongs to this object from the start, so each error return below closes it
    // through the destructor.
    LoopbackListener listener;
    listener.m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listener.m_fd < 0)
        return util::make_error("listener_failed", "no socket for the redirect listener");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 asks the kernel for a free port; getsockname below finds out which one it chose.
    address.sin_port = 0;
    if (::bind(listener.m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener.m_fd, SOMAXCONN) != 0)
        return util::make_error("listener_failed", "the redirect listener could not bind");
    sockaddr_in local{};
    socklen_t length = sizeof local;
    if (::getsockname(listener.m_fd, reinterpret_cast<sockaddr*>(&local), &length) != 0 || local.sin_family != AF_INET)
        return util::make_error("listener_failed", "the redirect listener has no local address");
    char text[INET_ADDRSTRLEN] = {};
    if (::inet_ntop(AF_INET, &local.sin_addr, text, sizeof text) == nullptr)
        return util::make_error("listener_failed", "the redirect listener has no local address");
    listener.m_port = ntohs(local.sin_port);
    listener.m_host = std::string(text) + ":" + std::to_string(listener.m_port);
    return listener;
}

util::result<std::string> LoopbackListener::wait_for_callback(const CallbackExpectation& expected,
                                                              const SignInLimits& limits, const StopToken& stop)
{
    if (m_fd < 0)
        return util::make_error("listener_failed", "the redirect listener is closed");
    for (;;)
    {
        // The wait has no deadline of its own; only the stop token bounds how long the browser may
        // take.
        const auto waited = wait_for_fd(m_fd, POLLIN, Clock::time_point::max(), stop);
        if (waited == WaitOutcome::cancelled || waited == WaitOutcome::limit_reached)
        {
            close();
            return stop_error(waited);
        }
        if (waited == WaitOutcome::failed)
        {
            close();
            return util::make_error("listener_failed", "waiting on the redirect listener failed");
        }
        // A connection can vanish between the wait and the accept; the non-blocking socket then
        // returns an error instead of hanging where no stop could reach it.
        sockaddr_storage peer{};
        socklen_t peer_length = sizeof peer;
        const int accepted =
            ::accept4(m_fd, reinterpret_cast<sockaddr*>(&peer), &peer_length, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (accepted < 0)
        {
            // A connection reset before it was taken is no fault of the listener.
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR || errno == ECONNABORTED)
                continue;
            close();
            return util::make_error("listener_failed", "accepting on the redirect listener failed");
        }
        const Connection connection{accepted};
        const auto* peer_address = reinterpret_cast<const sockaddr*>(&peer);
        // A peer check that was set replaces the built-in loopback test rather than adding to it.
        const bool loopback =
            m_peer_check ? m_peer_check(peer_address, peer_length) : is_loopback_peer(peer_address, peer_length);
        // Leaving the iteration closes the connection without a reply.
        if (!loopback)
            continue;

        // read_request returns nothing both for an unusable request and for a stop; this flag
        // tells them apart, as only a stop ends the whole wait.
        bool stopped = false;
        const auto request = read_request(connection.fd, limits, stop, stopped);
        if (stopped)
        {
            close();
            return stop_error(stop.cancel != nullptr && stop.cancel->fired() ? WaitOutcome::cancelled
                                                                             : WaitOutcome::limit_reached);
        }
        const CallbackOutcome outcome = request ? parse_oauth_callback(*request, expected) : CallbackOutcome{};
        // The reply goes out before the outcome is acted on, so the browser gets an answer for
        // refusals and unusable requests too.
        write_reply(connection.fd, callback_reply(outcome.kind), limits, stop);
        switch (outcome.kind)
        {
        // A stray request does not end the sign-in; the listener stays open for the real redirect.
        case CallbackKind::invalid_callback:
            continue;
        case CallbackKind::cancelled:
            close();
            return util::make_error("cancelled", "the user declined at the provider");
        case CallbackKind::provider_denied:
            close();
            return util::make_error("provider_denied", "the provider refused the sign-in");
        case CallbackKind::authorization_code:
            close();
            return outcome.code;
        }
    }
}

std::optional<std::string> LoopbackListener::read_request(int connection, const SignInLimits& limits,
                                                          const StopToken& stop, bool& stopped)
{
    // The deadline is fixed once for the whole request, so bytes trickling in do not extend it.
    const auto deadline = Clock::now() + limits.callback_read;
    std::string buffer;
    for (;;)
    {
        char chunk[k_read_chunk] = {};
        const ssize_t n = ::recv(connection, chunk, sizeof chunk, 0);
        if (n == 0)
            return std::nullopt;
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                return std::nullopt;
            const auto waited = wait_for_fd(connection, POLLIN, deadline, stop);
            // Only a cancel or the overall limit sets stopped. A passed read deadline drops just
            // this connection, and the caller goes on to the next.
            if (waited == WaitOutcome::cancelled || waited == WaitOutcome::limit_reached)
            {
                stopped = true;
                return std::nullopt;
            }
            if (waited != WaitOutcome::ready)
                return std::nullopt;
            continue;
        }
        buffer.append(chunk, size_t(n));
        // Size is tested before completeness, so an oversized request is refused even when its
        // headers are complete. The buffer exceeds the cap by at most one chunk.
        if (buffer.size() > k_max_callback_request)
            return std::nullopt;
        // The whole buffer is searched each time, because the blank line may be split across two
        // reads.
        if (buffer.size() >= 4 && buffer.find("\r\n\r\n") != std::string::npos)
            break;
    }
    // Checked only on the joined buffer, since a multi-byte character may be cut at a chunk
    // border.
    if (!is_valid_utf8(buffer))
        return std::nullopt;
    return buffer;
}

} // namespace lurq::desktop_auth
