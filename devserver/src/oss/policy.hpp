#pragma once

#include <cstdint>
#include <string>

#include "util/result.hpp"

namespace lurq::devserver::oss
{

/// What an upload signature allows: one object key, until a time, up to a size.
struct Policy
{
    std::string object_key;
    std::string scene;
    int64_t expires_ms = 0;
    int64_t max_bytes = 0;
};

struct SignedPolicy
{
    std::string policy;    // base64 of the policy's JSON text
    std::string signature; // base64 of its HMAC-SHA256 under the store's secret
};

SignedPolicy sign_policy(const Policy& policy, const std::string& secret);

/// The policy of a form, when its signature holds and it has not expired; "permission_denied" says why not.
util::result<Policy> verify_policy(const std::string& policy, const std::string& signature, const std::string& secret,
                                   int64_t now_ms);

/// The store's signing secret, derived from the server's own key (so it is per data directory, never built in).
std::string store_secret(const std::string& server_key);

} // namespace lurq::devserver::oss
