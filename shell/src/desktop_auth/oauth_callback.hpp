#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <sys/socket.h>

namespace lurq::desktop_auth
{

/// The largest request the listener reads.
inline constexpr size_t k_max_callback_request = 8192;

enum class CallbackKind : std::uint8_t
{
    authorization_code,
    cancelled,
    provider_denied,
    invalid_callback,
};

struct CallbackOutcome
{
    CallbackKind kind = CallbackKind::invalid_callback;
    /// The authorization code when kind is authorization_code.
    std::string code;
};

/// What a callback must match: the listener's "127.0.0.1:port", "/oauth/<token>" and the state token.
struct CallbackExpectation
{
    std::string host;
    std::string redirect_path;
    std::string state;
};

/// Judges one raw HTTP request that reached the listener. Pure; safe from any thread.
CallbackOutcome parse_oauth_callback(std::string_view request, const CallbackExpectation& expected);

/// The complete reply bytes for an outcome: the 200 page for every outcome but invalid_callback, the 400 page then.
std::string callback_reply(CallbackKind kind);

/// True for an IPv4 peer in 127.0.0.0/8 or the IPv6 peer ::1.
bool is_loopback_peer(const sockaddr* address, socklen_t length);

/// Strict UTF-8 check: no overlong forms, no surrogates, nothing above U+10FFFF.
bool is_valid_utf8(std::string_view text);

} // namespace lurq::desktop_auth
