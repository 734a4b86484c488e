/*
 * Decides which process owns a directory and passes a later start's arguments to that owner over a
 * Unix socket. claim_instance drives both roles: it tries the file lock first and, when that is
 * taken, connects as a client. The owner answers clients on one thread, which serve starts and the
 * destructor wakes through a pipe and joins. A message is one JSON object ended by the sender
 * shutting down its writing side, and the reply ends when the owner closes the connection. The
 * socket file is only created or removed while the lock is held.
 */
#include "framework/single_instance.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "framework/logging.hpp"
#include "framework/private_dir.hpp"

namespace lurq::framework
{
namespace
{

constexpr size_t max_message_bytes = 64 * 1024;

util::Error io_error(const std::string& what)
{
    return util::make_error("io_error", what + ": " + std::strerror(errno));
}

util::result<sockaddr_un> socket_address(const std::filesystem::path& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string text = path.string();
    // The terminating zero must fit as well, hence >=: with the 108 bytes Linux gives sun_path,
    // 107 characters is the longest path accepted.
    if (text.size() >= sizeof(address.sun_path))
    {
        return util::make_error("path_too_long", "socket path too long: " + text);
    }
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return address;
}

using Deadline = std::chrono::steady_clock::time_point;

/// Waits until `fd` is ready for `events` or the deadline passes; false on timeout or error.
bool wait_ready(int fd, short events, Deadline deadline)
{
    for (;;)
    {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
        {
            return false;
        }
        pollfd ready{fd, events, 0};
        // The cast above drops fractions, so one millisecond is added to keep poll from waking
        // just before the deadline: 1.6 ms left becomes 1, and poll waits 2. The cap keeps the
        // value within int; a longer wait simply goes round the loop again.
        const int polled = ::poll(&ready, 1, static_cast<int>(std::min<long long>(left.count() + 1, 60'000)));
        if (polled < 0 && errno == EINTR)
        {
            continue;
        }
        if (polled < 0)
        {
            return false;
        }
        // Readiness includes a hang-up or socket error, which the caller's next send or recv then
        // reports.
        if (polled > 0)
        {
            return true;
        }
    }
}

// Descriptors are non-blocking: every wait goes through poll against one deadline for the whole message, so a
// peer that trickles bytes cannot stretch it.
bool write_all(int fd, std::string_view bytes, Deadline deadline)
{
    while (!bytes.empty())
    {
        // MSG_NOSIGNAL turns a closed peer into an EPIPE error; without it SIGPIPE would by
        // default end the process. A short write is normal, so the loop drops what was sent and
        // goes on with the rest.
        const ssize_t written = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR)
        {
            continue;
        }
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        {
            if (!wait_ready(fd, POLLOUT, deadline))
            {
                return false;
            }
            continue;
        }
        if (written <= 0)
        {
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

/// Reads until the peer shuts down its side; nullopt on error, a passed deadline or an oversized message.
std::optional<std::string> read_to_end(int fd, size_t limit, Deadline deadline)
{
    std::string text;
    char buffer[4096];
    for (;;)
    {
        const ssize_t got = ::recv(fd, buffer, sizeof(buffer), 0);
        if (got < 0 && errno == EINTR)
        {
            continue;
        }
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        {
            if (!wait_ready(fd, POLLIN, deadline))
            {
                return std::nullopt;
            }
            continue;
        }
        if (got < 0)
        {
            return std::nullopt;
        }
        if (got == 0)
        {
            return text;
        }
        text.append(buffer, static_cast<size_t>(got));
        // Checked after each chunk, so the text may pass the limit by at most one buffer before it
        // is refused. Exactly `limit` bytes still pass: with 64, a reply of 64 bytes is returned
        // and one of 65 is not.
        if (text.size() > limit)
        {
            return std::nullopt;
        }
    }
}

} // namespace

std::string encode_hand_over(const HandOver& hand_over)
{
    return nlohmann::json{{"args", hand_over.args}, {"cwd", hand_over.cwd}}.dump();
}

util::result<HandOver> decode_hand_over(std::string_view text)
{
    // With exceptions turned off, malformed text comes back as a discarded value and is refused
    // below like any other wrong shape. Extra keys are ignored.
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object())
    {
        return util::make_error("invalid_argument", "hand-over is not a JSON object");
    }
    const auto args = json.find("args");
    const auto cwd = json.find("cwd");
    if (args == json.end() || !args->is_array() || cwd == json.end() || !cwd->is_string())
    {
        return util::make_error("invalid_argument", "hand-over lacks \"args\" or \"cwd\"");
    }
    HandOver hand_over;
    for (const auto& arg : *args)
    {
        if (!arg.is_string())
        {
            return util::make_error("invalid_argument", "hand-over argument is not a string");
        }
        hand_over.args.push_back(arg.get<std::string>());
    }
    hand_over.cwd = cwd->get<std::string>();
    return hand_over;
}

util::result<std::unique_ptr<InstanceLock>> InstanceLock::try_acquire(const std::filesystem::path& dir)
{
    if (auto made = make_private_dirs(dir); !made)
    {
        return made.error();
    }
    const auto socket_path = dir / "lurq.sock";
    auto address = socket_address(socket_path);
    if (!address)
    {
        return address.error();
    }
    const auto lock_path = dir / "lurq.lock";
    // A link planted in the folder must not make us lock (or truncate) a file elsewhere.
    const int lock_fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lock_fd < 0)
    {
        return io_error("cannot open " + lock_path.string());
    }
    // The lock belongs to this open descriptor and lasts until it is closed, so it must stay open
    // for the life of the claim. LOCK_NB makes a held lock fail at once with EWOULDBLOCK, which is
    // answered as a successful null pointer rather than an error.
    if (::flock(lock_fd, LOCK_EX | LOCK_NB) != 0)
    {
        // close may change errno, so the cause is kept and put back for io_error, which reads
        // errno.
        const int cause = errno;
        ::close(lock_fd);
        if (cause == EWOULDBLOCK)
        {
            return std::unique_ptr<InstanceLock>();
        }
        errno = cause;
        return io_error("cannot lock " + lock_path.string());
    }
    const std::string pid = std::to_string(::getpid()) + "\n";
    // The process id is only a note in the file: the claim rests on the lock, so a failed write
    // does not matter.
    if (::ftruncate(lock_fd, 0) == 0)
    {
        [[maybe_unused]] auto ignored = ::pwrite(lock_fd, pid.data(), pid.size(), 0);
    }

    // A socket file left by a crashed instance would make bind fail; we hold the lock, so it is ours to remove.
    ::unlink(socket_path.c_str());
    const int listen_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listen_fd < 0 ||
        ::bind(listen_fd, reinterpret_cast<const sockaddr*>(&address.value()), sizeof(sockaddr_un)) != 0 ||
        ::listen(listen_fd, 8) != 0)
    {
        // The error text is built before the descriptors are closed, while errno still holds the
        // cause.
        auto error = io_error("cannot listen on " + socket_path.string());
        if (listen_fd >= 0)
        {
            ::close(listen_fd);
        }
        ::close(lock_fd);
        return error;
    }
    // From here the object owns both descriptors and the socket file. The constructor is private,
    // which rules out make_unique.
    return std::unique_ptr<InstanceLock>(new InstanceLock(lock_fd, listen_fd, socket_path));
}

InstanceLock::InstanceLock(int lock_fd, int listen_fd, std::filesystem::path socket_path)
    : m_lock_fd(lock_fd), m_listen_fd(listen_fd), m_socket_path(std::move(socket_path))
{
}

// The accept thread is joined before the descriptors it polls are closed. The socket file is
// removed before the lock is released; in the other order a new owner could bind its own socket in
// between and lose it to this unlink.
InstanceLock::~InstanceLock()
{
    if (m_thread.joinable())
    {
        const char wake = 1;
        [[maybe_unused]] auto ignored = ::write(m_wake_fds[1], &wake, 1);
        m_thread.join();
    }
    for (int fd : m_wake_fds)
    {
        if (fd >= 0)
        {
            ::close(fd);
        }
    }
    ::unlink(m_socket_path.c_str());
    ::close(m_listen_fd);
    ::close(m_lock_fd);
}

void InstanceLock::serve(std::function<void(HandOver)> on_hand_over, std::chrono::milliseconds message_limit)
{
    if (m_thread.joinable() || ::pipe2(m_wake_fds, O_CLOEXEC) != 0)
    {
        return;
    }
    // The accept thread reads the callback and the limit without a mutex, so both are set before
    // it starts. Clients that connected since listen wait in the socket's backlog until then.
    m_on_hand_over = std::move(on_hand_over);
    m_message_limit = message_limit;
    m_thread = std::thread([this] { accept_loop(); });
}

void InstanceLock::accept_loop()
{
    for (;;)
    {
        pollfd fds[2] = {{m_listen_fd, POLLIN, 0}, {m_wake_fds[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0)
        {
            if (errno == EINTR)
            {
                continue;
            }
            return;
        }
        // The wake pipe is looked at before the listening socket, so shutdown wins even when
        // clients are waiting.
        if (fds[1].revents != 0)
        {
            return;
        }
        // A client may have gone between poll and here; as the listening socket is non-blocking,
        // accept4 then fails instead of stalling the thread, and the loop polls again.
        const int client = ::accept4(m_listen_fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (client < 0)
        {
            continue;
        }
        // Nothing may escape this thread: an exception here would end the process.
        try
        {
            serve_client(client);
        }
        catch (const std::exception& failure)
        {
            app_log()->error("a start handed over to this instance failed: {}", failure.what());
        }
        catch (...)
        {
            app_log()->error("a start handed over to this instance failed");
        }
    }
}

// Handles one client from start to finish on the accept thread, so the next client waits until the
// callback returns. One deadline covers both reading and the receipt. Text that is late, too long
// or not a valid hand-over is answered "invalid" and never reaches the callback.
void InstanceLock::serve_client(int client)
{
    const Deadline deadline = std::chrono::steady_clock::now() + m_message_limit;
    const auto text = read_to_end(client, max_message_bytes, deadline);
    std::optional<HandOver> hand_over;
    if (text)
    {
        if (auto decoded = decode_hand_over(*text))
        {
            hand_over = std::move(decoded.value());
        }
    }
    // Acknowledge before acting, so the second process can exit while the window comes forward.
    write_all(client, hand_over ? "ok\n" : "invalid\n", deadline);
    ::close(client);
    if (hand_over && m_on_hand_over)
    {
        m_on_hand_over(std::move(*hand_over));
    }
}

util::result<void> send_hand_over(const std::filesystem::path& dir, const HandOver& hand_over,
                                  std::chrono::milliseconds timeout)
{
    auto address = socket_address(dir / "lurq.sock");
    if (!address)
    {
        return address.error();
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
    {
        return io_error("socket");
    }
    // A Unix socket connects at once or not at all; only the exchange below can take time.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address.value()), sizeof(sockaddr_un)) != 0 ||
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK) != 0)
    {
        ::close(fd);
        return util::make_error("unreachable", "no running instance answers in " + dir.string());
    }
    const Deadline deadline = std::chrono::steady_clock::now() + timeout;
    // Shutting down the writing side marks the end of the message; without it the owner would keep
    // reading until its own deadline and refuse the hand-over.
    const bool sent = write_all(fd, encode_hand_over(hand_over), deadline) && ::shutdown(fd, SHUT_WR) == 0;
    const auto reply = sent ? read_to_end(fd, 64, deadline) : std::nullopt;
    ::close(fd);
    if (!reply || *reply != "ok\n")
    {
        return util::make_error("unreachable", "the running instance did not take the hand-over");
    }
    return util::success();
}

util::result<InstanceStart> claim_instance(const std::filesystem::path& dir, const HandOver& own,
                                           const ClaimRetries& retries)
{
    // Each pass tries the lock again before sending, so if the owner ends meanwhile, this process
    // becomes the owner. With the defaults, an owner that refuses connections at once is given up
    // after 40 pauses of 100 ms, about 4 seconds; an exchange that times out adds up to 5 seconds
    // to its pass.
    for (int attempt = 0; attempt < retries.attempts; ++attempt)
    {
        auto lock = InstanceLock::try_acquire(dir);
        if (!lock)
        {
            return InstanceStart{InstanceStartKind::Unavailable, nullptr, lock.error().message};
        }
        if (lock.value())
        {
            return InstanceStart{InstanceStartKind::Running, std::move(lock.value()), {}};
        }
        if (send_hand_over(dir, own, retries.hand_over_limit))
        {
            return InstanceStart{InstanceStartKind::HandedOver, nullptr, {}};
        }
        std::this_thread::sleep_for(retries.delay);
    }
    return util::make_error("instance_unreachable",
                            "another instance holds " + (dir / "lurq.lock").string() + " but does not answer");
}

} // namespace lurq::framework
