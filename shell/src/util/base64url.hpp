#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lurq::util
{

/// Base64url without padding (RFC 4648 section 5), as JWTs and PKCE use it.
std::string base64url_encode(std::string_view bytes);

/// Strict base64url decode: rejects padding, characters outside the url alphabet and impossible lengths.
std::optional<std::string> base64url_decode(std::string_view text);

/// Standard base64 with padding.
std::string base64_encode(std::string_view bytes);

/// Standard base64 decode; padding is optional, white space is not accepted.
std::optional<std::string> base64_decode(std::string_view text);

} // namespace lurq::util
