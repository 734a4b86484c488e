#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "util/result.hpp"

namespace lurq::devserver::auth
{

/// Three-part token signed with HMAC-SHA-256.
std::string jwt_sign_hs256(const nlohmann::json& payload, std::string_view key);

/// Splits a three-part token and parses header and payload. "invalid_token" when the shape is wrong.
struct JwtParts
{
    nlohmann::json header;
    nlohmann::json payload;
    std::string signing_input; // "header.payload" as sent
    std::string signature;     // raw bytes
};
util::result<JwtParts> jwt_split(std::string_view token);

/// Checks an HS256 signature in constant time; the header's `alg` must be "HS256".
bool jwt_hs256_valid(const JwtParts& parts, std::string_view key);

/// Checks an RS256 signature against a PEM public key; the header's `alg` must be "RS256".
bool jwt_rs256_valid(const JwtParts& parts, const std::string& public_key_pem);

/// Access token claims as this server issues them.
struct AccessClaims
{
    std::string sub; // the user number as text
    std::string sid; // the sign-in session the token belongs to
    int64_t iat = 0;
    int64_t exp = 0;
    int64_t serial = 0; // claim "n": issue order, for the test control that expires tokens
};

std::string issue_access_token(const AccessClaims& claims, std::string_view key);

/// Signature, `sub` (non-empty text), `sid` and expiry (`exp` > now). "unauthenticated" on any failure.
util::result<AccessClaims> verify_access_token(std::string_view token, std::string_view key, int64_t now_s);

} // namespace lurq::devserver::auth
