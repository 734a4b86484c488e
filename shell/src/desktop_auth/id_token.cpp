/*
 * Tests the claims of an ID token and returns false at the first one that fails. The token is
 * split at its two dots, and only the middle part is decoded and parsed as JSON; the header and
 * signature parts are not looked at.
 */
#include "desktop_auth/id_token.hpp"

#include <string>

#include <nlohmann/json.hpp>

#include "desktop_auth/sign_in_settings.hpp"
#include "util/base64url.hpp"

namespace lurq::desktop_auth
{
namespace
{

// A missing or non-string claim counts as unequal, so an "aud" given as an array fails even if it
// contains the client id.
bool string_equals(const nlohmann::json& payload, const char* key, std::string_view expected)
{
    const auto it = payload.find(key);
    return it != payload.end() && it->is_string() && it->get_ref<const std::string&>() == expected;
}

} // namespace

bool verify_id_token(std::string_view token, std::string_view nonce, std::string_view client_id,
                     std::chrono::system_clock::time_point now)
{
    const size_t first = token.find('.');
    if (first == std::string_view::npos)
        return false;
    const size_t second = token.find('.', first + 1);
    if (second == std::string_view::npos || token.find('.', second + 1) != std::string_view::npos)
        return false;

    // For "aa.bb.cc" first is 2 and second is 5, so this takes 2 characters from index 3: "bb".
    const auto bytes = util::base64url_decode(token.substr(first + 1, second - first - 1));
    if (!bytes)
        return false;
    // The false turns off exceptions, so malformed JSON comes back as a discarded value.
    const auto payload = nlohmann::json::parse(*bytes, nullptr, false);
    if (payload.is_discarded() || !payload.is_object())
        return false;

    // A time before 1970 would wrap to a huge value in the unsigned comparison at the end.
    const auto since_epoch = now.time_since_epoch();
    if (since_epoch.count() < 0)
        return false;
    const auto now_seconds = std::chrono::duration_cast<std::chrono::seconds>(since_epoch).count();

    if (!string_equals(payload, "nonce", nonce) || !string_equals(payload, "aud", client_id))
        return false;
    if (!string_equals(payload, "iss", k_google_issuer) &&
        !string_equals(payload, "iss", "https://" + std::string(k_google_issuer)))
        return false;

    // Only an unsigned JSON integer qualifies: "1.5", "-1", "-0" and "1e9" do not.
    const auto exp = payload.find("exp");
    if (exp == payload.end() || !exp->is_number_unsigned())
        return false;
    // The comparison is strict: a token whose exp is 100 passes at second 99 and fails at second
    // 100.
    return exp->get<std::uint64_t>() > std::uint64_t(now_seconds);
}

} // namespace lurq::desktop_auth
