#pragma once

#include <cstdint>
#include <string>

#include "util/result.hpp"

namespace lurq::devserver::auth
{

/// Which Google ID tokens "/api/auth/google-login" accepts: issuer, audience (the client id) and one key, an HMAC
/// secret (HS256) or an RSA public key in PEM (RS256).
struct GoogleIdpConfig
{
    std::string issuer;
    std::string client_id;
    std::string hs256_key;
    std::string rs256_public_key_pem;

    bool configured() const
    {
        return !issuer.empty() && !client_id.empty() && (!hs256_key.empty() || !rs256_public_key_pem.empty());
    }
};

/// Reads <data>/google-idp.json: {"issuer", "clientId", "hs256KeyBase64" | "rs256PublicKeyPem"}. A missing file
/// gives an empty config; a malformed one "invalid_argument".
util::result<GoogleIdpConfig> read_idp_file(const std::string& path);

/// Fields of `over` that are set replace those of `base`.
GoogleIdpConfig merge(GoogleIdpConfig base, const GoogleIdpConfig& over);

struct GoogleIdentity
{
    std::string sub;
    std::string email;
    std::string name;
};

/// Signature, `iss` (the configured issuer, with or without "https://"), `aud` (the client id, or a list holding
/// it), `exp` in the future and a non-empty `sub`. "invalid_token" on any failure, "not_configured" without keys.
util::result<GoogleIdentity> verify_google_id_token(const std::string& token, const GoogleIdpConfig& config,
                                                    int64_t now_s);

} // namespace lurq::devserver::auth
