#pragma once

#include <chrono>
#include <string_view>

namespace lurq::desktop_auth
{

/// The claim tests on an ID token from the token endpoint: three parts, a base64url JSON payload, the nonce, a
/// single audience equal to the client id, the issuer in either form and an unexpired non-negative integer `exp`.
/// The signature is not checked here; the backend checks it. Pure; safe from any thread.
bool verify_id_token(std::string_view token, std::string_view nonce, std::string_view client_id,
                     std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

} // namespace lurq::desktop_auth
