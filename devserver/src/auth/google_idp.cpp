/*
 * Loads the accepted issuer, client id and key from a file, lays a second configuration over them,
 * and checks ID tokens against the result. Claims are read only after the signature has passed,
 * and the first failed check ends the verification.
 */
#include "auth/google_idp.hpp"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "auth/jwt.hpp"
#include "util/base64url.hpp"

namespace lurq::devserver::auth
{
namespace
{

// Applied to both the token's and the configured issuer, so it does not matter which side carries
// the 8-character prefix. Other schemes are left as they are.
std::string strip_scheme(const std::string& issuer)
{
    return issuer.rfind("https://", 0) == 0 ? issuer.substr(8) : issuer;
}

} // namespace

util::result<GoogleIdpConfig> read_idp_file(const std::string& path)
{
    // A file that exists but cannot be opened also gives the empty config, for which configured()
    // is false.
    std::ifstream in(path);
    if (!in)
        return GoogleIdpConfig{};
    std::stringstream text;
    text << in.rdbuf();
    const auto json = nlohmann::json::parse(text.str(), nullptr, false);
    // A syntax error yields a discarded value, which is not an object either, so one test covers
    // both.
    if (!json.is_object())
        return util::make_error("invalid_argument", path + " is not a JSON object");
    GoogleIdpConfig config;
    // value() falls back to the default when a field is missing but throws when it has another
    // type, as in {"issuer": 5}.
    try
    {
        config.issuer = json.value("issuer", "");
        config.client_id = json.value("clientId", "");
        config.rs256_public_key_pem = json.value("rs256PublicKeyPem", "");
        // The key is stored as decoded bytes, the form the HMAC check takes. A missing or empty
        // field leaves it empty.
        if (const std::string key = json.value("hs256KeyBase64", ""); !key.empty())
        {
            auto decoded = util::base64_decode(key);
            if (!decoded)
                return util::make_error("invalid_argument", path + ": hs256KeyBase64 is not base64");
            config.hs256_key = *decoded;
        }
    }
    catch (const nlohmann::json::exception&)
    {
        return util::make_error("invalid_argument", path + " has a field of the wrong type");
    }
    return config;
}

GoogleIdpConfig merge(GoogleIdpConfig base, const GoogleIdpConfig& over)
{
    if (!over.issuer.empty())
        base.issuer = over.issuer;
    if (!over.client_id.empty())
        base.client_id = over.client_id;
    // The two keys are replaced as a pair. If the base has an HS256 key and `over` has just an
    // RS256 one, the result holds RS256 alone; merging them singly would leave the old key
    // accepted too.
    if (!over.hs256_key.empty() || !over.rs256_public_key_pem.empty())
    {
        base.hs256_key = over.hs256_key;
        base.rs256_public_key_pem = over.rs256_public_key_pem;
    }
    return base;
}

util::result<GoogleIdentity> verify_google_id_token(const std::string& token, const GoogleIdpConfig& config,
                                                    int64_t now_s)
{
    if (!config.configured())
        return util::make_error("not_configured", "Google sign-in is not configured on this server");
    auto parts = jwt_split(token);
    if (!parts)
        return util::make_error("invalid_token", "Google ID token is malformed");
    // One matching key is enough. Empty keys are skipped, so a signature made with an empty HMAC
    // secret does not count.
    const bool signed_ok =
        (!config.rs256_public_key_pem.empty() && jwt_rs256_valid(*parts, config.rs256_public_key_pem)) ||
        (!config.hs256_key.empty() && jwt_hs256_valid(*parts, config.hs256_key));
    if (!signed_ok)
        return util::make_error("invalid_token", "Google ID token signature is not valid");
    const auto& claims = parts->payload;
    // A missing or non-string claim reads as empty text, which the checks below treat as absent.
    auto text = [&](const char* key)
    {
        auto it = claims.find(key);
        return it != claims.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    if (strip_scheme(text("iss")) != strip_scheme(config.issuer) || text("iss").empty())
        return util::make_error("invalid_token", "Google ID token has another issuer");
    // client_id is not empty here, thanks to configured(), so a missing audience cannot match it.
    bool audience = text("aud") == config.client_id;
    if (auto aud = claims.find("aud"); !audience && aud != claims.end() && aud->is_array())
    {
        for (const auto& entry : *aud)
            audience = audience || (entry.is_string() && entry.get<std::string>() == config.client_id);
    }
    if (!audience)
        return util::make_error("invalid_token", "Google ID token is for another audience");
    auto exp = claims.find("exp");
    // A token expires at the very second of `exp`: with 1000 it passes at 999 and fails at 1000. A
    // fractional number is refused.
    if (exp == claims.end() || !exp->is_number_integer() || exp->get<int64_t>() <= now_s)
        return util::make_error("invalid_token", "Google ID token has expired");
    // E-mail and name may be empty in the result; callers must test them before use.
    GoogleIdentity identity{text("sub"), text("email"), text("name")};
    if (identity.sub.empty())
        return util::make_error("invalid_token", "Google ID token has no subject");
    return identity;
}

} // namespace lurq::devserver::auth
