#pragma once

#include <functional>
#include <memory>
#include <string>

#include "desktop_auth/proxy_resolver.hpp"
#include "desktop_auth/sign_in_settings.hpp"
#include "desktop_auth/stop_token.hpp"
#include "util/result.hpp"

namespace lurq::desktop_auth
{

/// Opens a URL in the system's default browser; true when it did. Called on the sign-in worker thread and may
/// block there until the opener answers.
using UrlOpener = std::function<bool(const std::string& url)>;

struct SignInDependencies
{
    UrlOpener open_url;
    std::shared_ptr<ProxyResolver> proxy_resolver;
};

/// The provider's authorization page with the query pairs in their fixed order.
std::string authorization_url(const std::string& endpoint, const std::string& client_id,
                              const std::string& redirect_uri, const std::string& state, const std::string& nonce,
                              const std::string& code_challenge);

/// The whole browser sign-in: loopback listener, authorization page, callback, token exchange. Returns the ID token
/// text or one of "unavailable", "listener_failed", "browser_failed", "cancelled", "provider_denied",
/// "exchange_failed", "configuration_error", "invalid_token"; the stop token ends it with "cancelled" (cancel
/// signal) or "timeout" (overall limit), closing the listener and abandoning any request at once. The secret must
/// already be trimmed. Blocks the calling thread; nothing is logged or kept.
util::result<std::string> run_loopback_sign_in(const ClientCredentials& credentials, const SignInOptions& options,
                                               const SignInDependencies& dependencies, const StopToken& stop);

} // namespace lurq::desktop_auth
