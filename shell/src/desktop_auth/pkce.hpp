#pragma once

#include <string>
#include <string_view>

#include "util/result.hpp"

namespace lurq::desktop_auth
{

/// 32 bytes of system randomness as unpadded base64url (43 characters); "unavailable" when the source fails.
util::result<std::string> random_url_token();

/// The S256 challenge: unpadded base64url of SHA-256 over the verifier's text.
std::string pkce_code_challenge(std::string_view code_verifier);

} // namespace lurq::desktop_auth
