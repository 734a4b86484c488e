/*
 * Builds and checks tokens of three base64url parts joined by dots. jwt_split takes a token apart
 * but proves nothing about it: call jwt_hs256_valid or jwt_rs256_valid before believing the
 * payload. issue_access_token and verify_access_token are a pair and must agree on claim names and
 * key.
 */
#include "auth/jwt.hpp"

#include <memory>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include "util/base64url.hpp"
#include "util/crypto.hpp"

namespace lurq::devserver::auth
{

std::string jwt_sign_hs256(const nlohmann::json& payload, std::string_view key)
{
    // The signature covers the encoded text, not the JSON. dump() throws if a string in the
    // payload is not valid UTF-8.
    const std::string input =
        util::base64url_encode(R"({"alg":"HS256","typ":"JWT"})") + "." + util::base64url_encode(payload.dump());
    return input + "." + util::base64url_encode(util::hmac_sha256(key, input));
}

util::result<JwtParts> jwt_split(std::string_view token)
{
    // Exactly two dots are required. In "a.b.c" they are at 1 and 3, so the payload starts at 2
    // and has length 3 - 1 - 1 = 1. With no first dot, npos carries over to `second` and fails the
    // same test.
    const auto first = token.find('.');
    const auto second = first == std::string_view::npos ? first : token.find('.', first + 1);
    if (second == std::string_view::npos || token.find('.', second + 1) != std::string_view::npos)
        return util::make_error("invalid_token", "token does not have three parts");
    auto header = util::base64url_decode(token.substr(0, first));
    auto payload = util::base64url_decode(token.substr(first + 1, second - first - 1));
    auto signature = util::base64url_decode(token.substr(second + 1));
    if (!header || !payload || !signature)
        return util::make_error("invalid_token", "token part is not base64url");
    JwtParts parts;
    parts.header = nlohmann::json::parse(*header, nullptr, false);
    parts.payload = nlohmann::json::parse(*payload, nullptr, false);
    if (!parts.header.is_object() || !parts.payload.is_object())
        return util::make_error("invalid_token", "token header or payload is not a JSON object");
    // Keeps the text as received, up to the second dot. Encoding the parsed JSON again could
    // change key order or spacing and break the signature.
    parts.signing_input = std::string(token.substr(0, second));
    parts.signature = std::move(*signature);
    return parts;
}

bool jwt_hs256_valid(const JwtParts& parts, std::string_view key)
{
    // The caller's choice of function fixes the algorithm; the token's header can only agree with
    // it or be refused.
    if (parts.header.value("alg", "") != "HS256")
        return false;
    // jwt_split has already decoded the signature, so raw digest bytes are compared on both sides.
    return util::constant_time_equal(parts.signature, util::hmac_sha256(key, parts.signing_input));
}

bool jwt_rs256_valid(const JwtParts& parts, const std::string& public_key_pem)
{
    if (parts.header.value("alg", "") != "RS256")
        return false;
    // The BIO reads the PEM text in place without copying it, so the string must outlive it. The
    // unique_ptrs free the OpenSSL objects on every return path.
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(public_key_pem.data(), int(public_key_pem.size())),
                                                  BIO_free);
    if (!bio)
        return false;
    // Expects a "PUBLIC KEY" PEM block; text that does not parse gives null and so a refused
    // token.
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr),
                                                            EVP_PKEY_free);
    if (!key)
        return false;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    // No padding is set, because OpenSSL's default for RSA keys, PKCS#1 v1.5, is what RS256 uses.
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1)
        return false;
    // The call returns 1 for a good signature, 0 for a bad one and possibly a negative value on
    // error, so comparing with 1 refuses errors too.
    return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(parts.signature.data()),
                            parts.signature.size(), reinterpret_cast<const unsigned char*>(parts.signing_input.data()),
                            parts.signing_input.size()) == 1;
}

std::string issue_access_token(const AccessClaims& claims, std::string_view key)
{
    // The serial travels as "n"; verify_access_token reads it under that name.
    return jwt_sign_hs256(
        {{"sub", claims.sub}, {"sid", claims.sid}, {"iat", claims.iat}, {"exp", claims.exp}, {"n", claims.serial}},
        key);
}

util::result<AccessClaims> verify_access_token(std::string_view token, std::string_view key, int64_t now_s)
{
    auto parts = jwt_split(token);
    // Replaces the code from jwt_split but keeps its message, so each failure here is
    // "unauthenticated".
    if (!parts)
        return util::make_error("unauthenticated", parts.error().message);
    if (!jwt_hs256_valid(*parts, key))
        return util::make_error("unauthenticated", "token signature is not valid");
    const auto& payload = parts->payload;
    AccessClaims claims;
    // `payload` is const, and operator[] on a const object must not be used with a missing key, so
    // contains() goes first. The type test then keeps get from throwing.
    if (!payload.contains("sub") || !payload["sub"].is_string() || payload["sub"].get<std::string>().empty())
        return util::make_error("unauthenticated", "token has no subject");
    if (!payload.contains("exp") || !payload["exp"].is_number_integer())
        return util::make_error("unauthenticated", "token has no expiry");
    claims.sub = payload["sub"].get<std::string>();
    claims.exp = payload["exp"].get<int64_t>();
    // The issue time is optional; without it the field keeps the value it has in a new
    // AccessClaims.
    if (auto iat = payload.find("iat"); iat != payload.end() && iat->is_number_integer())
        claims.iat = iat->get<int64_t>();
    // Both claims are written by issue_access_token, so their absence marks a token made some
    // other way, even if the key fits.
    if (!payload.contains("sid") || !payload["sid"].is_string() || !payload.contains("n") ||
        !payload["n"].is_number_integer())
        return util::make_error("unauthenticated", "token was not issued here");
    claims.sid = payload["sid"].get<std::string>();
    claims.serial = payload["n"].get<int64_t>();
    // The second named by `exp` is already too late: a token with 4600 passes at 4599 and fails at
    // 4600.
    if (claims.exp <= now_s)
        return util::make_error("unauthenticated", "token has expired");
    return claims;
}

} // namespace lurq::devserver::auth
