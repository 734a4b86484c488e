/*
 * Signs upload policies and later checks them, without storing any. sign_policy turns the terms
 * into base64 JSON and signs that text; verify_policy repeats the HMAC and reads the terms only
 * once it matches. Both need the same secret, which store_secret derives.
 */
#include "oss/policy.hpp"

#include <nlohmann/json.hpp>

#include "http/iso_time.hpp"
#include "util/base64url.hpp"
#include "util/crypto.hpp"

namespace lurq::devserver::oss
{

SignedPolicy sign_policy(const Policy& policy, const std::string& secret)
{
    const nlohmann::json document = {{"expiration", http::iso_utc(policy.expires_ms)},
                                     {"objectKey", policy.object_key},
                                     {"scene", policy.scene},
                                     {"maxBytes", policy.max_bytes}};
    SignedPolicy out;
    out.policy = util::base64_encode(document.dump());
    // Signing the base64 text means the check need not rebuild the JSON with the same key order.
    out.signature = util::base64_encode(util::hmac_sha256(secret, out.policy));
    return out;
}

util::result<Policy> verify_policy(const std::string& policy, const std::string& signature, const std::string& secret,
                                   int64_t now_ms)
{
    const std::string expected = util::base64_encode(util::hmac_sha256(secret, policy));
    if (policy.empty() || !util::constant_time_equal(expected, signature))
        return util::make_error("permission_denied", "the policy signature does not match");
    const auto text = util::base64_decode(policy);
    // With false as the last argument, parse returns a discarded value instead of throwing. That
    // is not an object, so the test below stops before value(), which would throw on it.
    const auto document = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    if (!document.is_object() || !document.value("objectKey", nlohmann::json()).is_string() ||
        !document.value("expiration", nlohmann::json()).is_string() ||
        !document.value("maxBytes", nlohmann::json()).is_number_integer())
        return util::make_error("permission_denied", "the policy is malformed");
    Policy out;
    out.object_key = document["objectKey"].get<std::string>();
    out.scene = document.value("scene", "");
    out.max_bytes = document["maxBytes"].get<int64_t>();
    const auto expires = http::parse_iso_utc(document["expiration"].get<std::string>());
    // A policy is expired from the exact millisecond it names.
    if (!expires || *expires <= now_ms)
        return util::make_error("permission_denied", "the policy has expired");
    out.expires_ms = *expires;
    return out;
}

std::string store_secret(const std::string& server_key)
{
    // The fixed label yields a key for this purpose alone, and the same server key gives the same
    // secret again.
    return util::hmac_sha256(server_key, "object store policy");
}

} // namespace lurq::devserver::oss
