#pragma once

#include <string>

#include "desktop_auth/stop_token.hpp"
#include "util/result.hpp"

namespace lurq::desktop_auth
{

/// The largest token answer read.
inline constexpr size_t k_max_token_answer = 65'536;

struct HttpsPostRequest
{
    std::string url;
    std::string form_body;
    /// The proxy for every request, "" for a direct connection; never the system settings.
    std::string proxy;
    /// Trusted authorities; empty means the system store.
    std::string ca_file;
    /// The client's own timeout over the whole request.
    std::chrono::milliseconds client_timeout{20'000};
    /// The response headers must have arrived by then.
    Clock::time_point headers_deadline = Clock::time_point::max();
};

struct HttpsAnswer
{
    long status = 0;
    std::string body;
};

/// One form POST over https with certificate verification, no redirects and no proxy of its own. Errors:
/// "connect_failed" (the connection, or the proxy, could not be reached), "exchange_failed" (any other failure,
/// a late answer, a body over the cap), and the stop token's "cancelled" / "timeout", which abandon the request at
/// once. Nothing is logged. Blocks the calling thread.
util::result<HttpsAnswer> https_post_form(const HttpsPostRequest& request, const StopToken& stop);

} // namespace lurq::desktop_auth
