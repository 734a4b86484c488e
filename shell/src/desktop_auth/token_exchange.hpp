#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "desktop_auth/proxy_resolver.hpp"
#include "desktop_auth/sign_in_settings.hpp"
#include "desktop_auth/stop_token.hpp"
#include "util/result.hpp"

namespace lurq::desktop_auth
{

struct TokenExchangeRequest
{
    std::string token_endpoint;
    std::string ca_file;
    std::string client_id;
    std::string client_secret;
    std::string redirect_uri;
    std::string code;
    std::string code_verifier;
    /// The nonce the ID token must carry.
    std::string nonce;
};

/// Exchanges the authorization code through the system proxy candidates, in order, under one exchange deadline
/// from the proxy lookup to the answer's headers. Returns the ID token text, or "exchange_failed",
/// "configuration_error", "invalid_token", and the stop token's "cancelled" / "timeout". Blocks the calling thread.
util::result<std::string> exchange_authorization_code(const TokenExchangeRequest& request,
                                                      std::shared_ptr<ProxyResolver> resolver,
                                                      std::chrono::milliseconds exchange_limit, const StopToken& stop);

/// Maps a token endpoint answer to the ID token or an error code. Pure.
util::result<std::string>
read_token_answer(long status, const std::string& body, std::string_view nonce, std::string_view client_id,
                  std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

} // namespace lurq::desktop_auth
