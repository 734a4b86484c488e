#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "desktop_auth/oauth_callback.hpp"
#include "desktop_auth/sign_in_settings.hpp"
#include "desktop_auth/stop_token.hpp"
#include "util/result.hpp"

namespace lurq::desktop_auth
{

/// Decides whether a connection's peer may be served; unserved peers are closed without a reply.
using PeerCheck = std::function<bool(const sockaddr*, socklen_t)>;

/// The one-shot redirect listener on 127.0.0.1 with a system-chosen port. Owned by one sign-in; not shared
/// between threads. Closing (or destroying) it closes the port at once.
class LoopbackListener
{
  public:
    LoopbackListener() = default;
    ~LoopbackListener();
    LoopbackListener(LoopbackListener&& other) noexcept;
    LoopbackListener& operator=(LoopbackListener&& other) noexcept;
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    /// Binds and listens; "listener_failed" when the bind or the local address read fails.
    static util::result<LoopbackListener> open();

    /// "127.0.0.1:" followed by the port.
    const std::string& host() const { return m_host; }
    std::uint16_t port() const { return m_port; }

    /// Serves connections one at a time until a callback ends the wait. Returns the authorization code, or the
    /// codes "cancelled" / "provider_denied" from the provider, "listener_failed" when accepting fails, and for
    /// the stop token "cancelled" (cancel signal) or "timeout" (overall limit). Invalid requests get the 400 page
    /// and the wait goes on. The listener is closed when this returns anything but an invalid callback.
    util::result<std::string> wait_for_callback(const CallbackExpectation& expected, const SignInLimits& limits,
                                                const StopToken& stop);

    /// Replaces the loopback peer test; a seam for tests.
    void set_peer_check(PeerCheck check) { m_peer_check = std::move(check); }

    void close();

  private:
    /// Reads one request under the read limit; an empty result means the request is invalid.
    std::optional<std::string> read_request(int connection, const SignInLimits& limits, const StopToken& stop,
                                            bool& stopped);

    int m_fd = -1;
    std::uint16_t m_port = 0;
    std::string m_host;
    PeerCheck m_peer_check;
};

} // namespace lurq::desktop_auth
