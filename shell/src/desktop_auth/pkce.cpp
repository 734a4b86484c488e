/*
 * Makes the random tokens and the PKCE challenge for a sign-in; both come out as base64url text,
 * so they need no escaping in a URL.
 */
#include "desktop_auth/pkce.hpp"

#include "util/base64url.hpp"
#include "util/crypto.hpp"

namespace lurq::desktop_auth
{

util::result<std::string> random_url_token()
{
    auto bytes = util::random_bytes(32);
    if (!bytes)
        return util::make_error("unavailable", "the system random source failed");
    return util::base64url_encode(*bytes);
}

std::string pkce_code_challenge(std::string_view code_verifier)
{
    return util::base64url_encode(util::sha256(code_verifier));
}

} // namespace lurq::desktop_auth
