#include "framework/single_instance.hpp"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "framework/private_dir.hpp"

namespace lurq::framework
{
namespace
{

constexpr size_t max_message_bytes = 64 * 1024;
constexpr int receive_timeout_ms = 2000;

util::Error io_error(const std::string& what)
{
    return util::make_error("io_error", what + ": " + std::strerror(errno));
}

util::result<sockaddr_un> socket_address(const std::filesystem::path& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string text = path.string();
    if (text.size() >= sizeof(address.sun_path))
    {
        return util::make_error("path_too_long", "socket path too long: " + text);
    }
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return address;
}

void set_timeout(int fd, int milliseconds)
{
    timeval tv{milliseconds / 1000, (milliseconds % 1000) * 1000};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof(tv));
}

bool write_all(int fd, std::string_view bytes)
{
    while (!bytes.empty())
    {
        const ssize_t written = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR)
        {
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

/// Reads until the peer shuts down its side; nullopt on error, timeout or an oversized message.
std::optional<std::string> read_to_end(int fd, size_t limit)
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
        if (got < 0)
        {
            return std::nullopt;
        }
        if (got == 0)
        {
            return text;
        }
        text.append(buffer, static_cast<size_t>(got));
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
    const int lock_fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock_fd < 0)
    {
        return io_error("cannot open " + lock_path.string());
    }
    if (::flock(lock_fd, LOCK_EX | LOCK_NB) != 0)
    {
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
    if (::ftruncate(lock_fd, 0) == 0)
    {
        [[maybe_unused]] auto ignored = ::pwrite(lock_fd, pid.data(), pid.size(), 0);
    }

    // A socket file left by a crashed instance would make bind fail; we hold the lock, so it is ours to remove.
    ::unlink(socket_path.c_str());
    const int listen_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listen_fd < 0 ||
        ::bind(listen_fd, reinterpret_cast<const sockaddr*>(&address.value()), sizeof(sockaddr_un)) != 0 ||
        ::listen(listen_fd, 8) != 0)
    {
        auto error = io_error("cannot listen on " + socket_path.string());
        if (listen_fd >= 0)
        {
            ::close(listen_fd);
        }
        ::close(lock_fd);
        return error;
    }
    return std::unique_ptr<InstanceLock>(new InstanceLock(lock_fd, listen_fd, socket_path));
}

InstanceLock::InstanceLock(int lock_fd, int listen_fd, std::filesystem::path socket_path)
    : m_lock_fd(lock_fd), m_listen_fd(listen_fd), m_socket_path(std::move(socket_path))
{
}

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

void InstanceLock::serve(std::function<void(HandOver)> on_hand_over)
{
    if (m_thread.joinable() || ::pipe2(m_wake_fds, O_CLOEXEC) != 0)
    {
        return;
    }
    m_on_hand_over = std::move(on_hand_over);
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
        if (fds[1].revents != 0)
        {
            return;
        }
        const int client = ::accept4(m_listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
        {
            continue;
        }
        set_timeout(client, receive_timeout_ms);
        const auto text = read_to_end(client, max_message_bytes);
        std::optional<HandOver> hand_over;
        if (text)
        {
            if (auto decoded = decode_hand_over(*text))
            {
                hand_over = std::move(decoded.value());
            }
        }
        // Acknowledge before acting, so the second process can exit while the window comes forward.
        write_all(client, hand_over ? "ok\n" : "invalid\n");
        ::close(client);
        if (hand_over && m_on_hand_over)
        {
            m_on_hand_over(std::move(*hand_over));
        }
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
    set_timeout(fd, static_cast<int>(timeout.count()));
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address.value()), sizeof(sockaddr_un)) != 0)
    {
        ::close(fd);
        return util::make_error("unreachable", "no running instance answers in " + dir.string());
    }
    const bool sent = write_all(fd, encode_hand_over(hand_over)) && ::shutdown(fd, SHUT_WR) == 0;
    const auto reply = sent ? read_to_end(fd, 64) : std::nullopt;
    ::close(fd);
    if (!reply || *reply != "ok\n")
    {
        return util::make_error("unreachable", "the running instance did not take the hand-over");
    }
    return util::success();
}

} // namespace lurq::framework
