#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "util/result.hpp"

namespace lurq::framework
{

/// What a second start hands to the running instance.
struct HandOver
{
    std::vector<std::string> args;
    std::string cwd;
};

std::string encode_hand_over(const HandOver& hand_over);
/// Fails with "invalid_argument" unless the text is {"args": [strings], "cwd": string}.
util::result<HandOver> decode_hand_over(std::string_view text);

/// The running instance's claim: an exclusive lock on "<dir>/lurq.lock" and a listening socket
/// "<dir>/lurq.sock". The kernel drops the lock when the process dies, so a crashed instance leaves at most
/// files behind, never a lock that blocks the next start.
class InstanceLock
{
  public:
    /// Creates `dir` (mode 0700) when missing and tries the lock. Answers nullptr when another process holds
    /// it; fails with "io_error" or "path_too_long".
    static util::result<std::unique_ptr<InstanceLock>> try_acquire(const std::filesystem::path& dir);

    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    /// Accepts hand-overs on a thread of its own; `on_hand_over` runs on that thread. Call once.
    void serve(std::function<void(HandOver)> on_hand_over);

  private:
    InstanceLock(int lock_fd, int listen_fd, std::filesystem::path socket_path);
    void accept_loop();

    int m_lock_fd;
    int m_listen_fd;
    int m_wake_fds[2] = {-1, -1};
    std::filesystem::path m_socket_path;
    std::function<void(HandOver)> m_on_hand_over;
    std::thread m_thread;
};

/// Sends `hand_over` to the instance that holds the lock in `dir` and waits for its receipt.
/// Fails with "unreachable" when nobody answers.
util::result<void> send_hand_over(const std::filesystem::path& dir, const HandOver& hand_over,
                                  std::chrono::milliseconds timeout);

} // namespace lurq::framework
