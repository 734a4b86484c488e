#pragma once

#include <chrono>
#include <cstdint>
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

    /// Accepts hand-overs on a thread of its own; `on_hand_over` runs on that thread. A client gets
    /// `message_limit` for its whole message and the receipt, however it paces its bytes. Call once.
    void serve(std::function<void(HandOver)> on_hand_over,
               std::chrono::milliseconds message_limit = std::chrono::seconds(2));

  private:
    InstanceLock(int lock_fd, int listen_fd, std::filesystem::path socket_path);
    void accept_loop();
    void serve_client(int client);

    int m_lock_fd;
    int m_listen_fd;
    int m_wake_fds[2] = {-1, -1};
    std::filesystem::path m_socket_path;
    std::function<void(HandOver)> m_on_hand_over;
    std::chrono::milliseconds m_message_limit{2000};
    std::thread m_thread;
};

/// Sends `hand_over` to the instance that holds the lock in `dir` and waits for its receipt, all within `timeout`.
/// Fails with "unreachable" when nobody answers.
util::result<void> send_hand_over(const std::filesystem::path& dir, const HandOver& hand_over,
                                  std::chrono::milliseconds timeout);

enum class InstanceStartKind : std::uint8_t
{
    Running,     // this process holds the claim (`lock`)
    HandedOver,  // another instance took this start: end with exit code 0
    Unavailable, // the folder cannot hold a claim (`problem`): run without the facility
};

struct InstanceStart
{
    InstanceStartKind kind = InstanceStartKind::Unavailable;
    std::unique_ptr<InstanceLock> lock;
    std::string problem;
};

/// How long a start keeps trying an instance that holds the lock but does not answer (one that is between taking
/// the lock and listening, or one that is ending).
struct ClaimRetries
{
    int attempts = 40;
    std::chrono::milliseconds delay{100};
    std::chrono::milliseconds hand_over_limit{5000};
};

/// The first thing a start does: takes the claim on `dir`, or hands `own` to the instance that holds it. Writes
/// nothing anywhere, so a second start ends without a word. Fails with "instance_unreachable" when an instance
/// holds the lock but never takes the hand-over.
util::result<InstanceStart> claim_instance(const std::filesystem::path& dir, const HandOver& own,
                                           const ClaimRetries& retries = {});

} // namespace lurq::framework
