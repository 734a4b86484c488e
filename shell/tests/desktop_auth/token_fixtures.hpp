#pragma once

#include <chrono>
#include <string>

#include "util/base64url.hpp"

namespace lurq::desktop_auth::testing
{

/// An unsigned ID token with the given nonce and audience, the provider's issuer and an expiry an hour ahead.
inline std::string make_id_token(const std::string& nonce, const std::string& aud = "\"client-1\"")
{
    const auto now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    const std::string payload = R"({"iss":"https://accounts.google.com","nonce":")" + nonce + R"(","aud":)" + aud +
                                R"(,"exp":)" + std::to_string(now + 3600) + "}";
    return "eyJhbGciOiJub25lIn0." + util::base64url_encode(payload) + ".c2ln";
}

} // namespace lurq::desktop_auth::testing
