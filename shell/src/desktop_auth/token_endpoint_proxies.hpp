#pragma once

#include <memory>
#include <string>
#include <vector>

#include "desktop_auth/proxy_resolver.hpp"
#include "desktop_auth/stop_token.hpp"
#include "util/result.hpp"

namespace lurq::desktop_auth
{

/// The proxy candidates for the token endpoint, in the resolver's order ("direct://" for a direct connection).
/// Blocks for as long as the resolver does; "exchange_failed" when the resolver fails.
util::result<std::vector<std::string>> token_endpoint_proxies(ProxyResolver& resolver, const std::string& url);

/// Runs token_endpoint_proxies on its own worker thread and waits for it until deadline. "exchange_failed" when
/// the answer does not come in time or the worker fails; the stop token's "cancelled" / "timeout" end the wait at
/// once. A lookup that is given up runs to its end on its worker and its answer is dropped.
util::result<std::vector<std::string>> lookup_token_endpoint_proxies(std::shared_ptr<ProxyResolver> resolver,
                                                                     const std::string& url, Clock::time_point deadline,
                                                                     const StopToken& stop);

/// The proxy URL handed to the HTTPS client for a candidate: "" for "direct://", "socks5h://" (SOCKS5 with the
/// name resolved by the proxy) for "socks://".
std::string client_proxy_for_candidate(const std::string& candidate);

/// The resolver's comma-joined answer as candidates in order; an empty answer is an empty list.
std::vector<std::string> split_proxy_list(std::string_view joined);

} // namespace lurq::desktop_auth
