/*
 * Feeds verify_id_token hand-made tokens that differ from a valid one in a single respect, and
 * checks the verdict at a fixed time. claims writes the JSON payload and token_with wraps it into
 * the three dot-separated parts. Passing the time in keeps the expiry rows independent of the real
 * clock.
 */
#include <gtest/gtest.h>

#include "desktop_auth/id_token.hpp"
#include "util/base64url.hpp"

namespace lurq::desktop_auth
{
namespace
{

constexpr const char* k_nonce = "n0nce";
constexpr const char* k_client = "client-1.apps";
// 2030-01-01T00:00:00Z
const auto k_now = std::chrono::system_clock::time_point(std::chrono::seconds(1'893'456'000));

// The first and last parts are fixed text, so only the payload varies between tokens.
std::string token_with(const std::string& payload)
{
    return "eyJhbGciOiJSUzI1NiJ9." + util::base64url_encode(payload) + ".c2ln";
}

// The arguments go into the JSON as they are, so a string must bring its own quotes. That is what
// lets a row pass a number, a list or "-0" where another type or form is expected.
std::string claims(const std::string& aud, const std::string& iss, const std::string& exp,
                   const std::string& nonce = "\"n0nce\"")
{
    return R"({"nonce":)" + nonce + R"(,"aud":)" + aud + R"(,"iss":)" + iss + R"(,"exp":)" + exp + "}";
}

const std::string k_aud = "\"client-1.apps\"";
const std::string k_iss = "\"https://accounts.google.com\"";
// One hour after k_now: 1893459600 - 1893456000 = 3600 seconds.
const std::string k_later = "1893459600";

TEST(VerifyIdToken, AcceptsOnlyTokensThatPassEveryClaimTest)
{
    const std::string good = token_with(claims(k_aud, k_iss, k_later));
    // A payload whose encoding needs padding, written with its "=" characters.
    std::string json = claims(k_aud, k_iss, k_later);
    // Base64 needs padding only when the length is not a multiple of 3. A trailing space is valid
    // JSON whitespace, so 99 bytes become 100 without changing the claims.
    while (json.size() % 3 == 0)
        json += ' ';
    std::string padded = util::base64url_encode(json);
    // 100 bytes encode to 134 characters; 134 % 4 is 2, so two "=" are added. The outer % 4 would
    // add none to a length that is already a multiple of 4.
    padded.append((4 - padded.size() % 4) % 4, '=');
    struct Case
    {
        const char* name;
        std::string token;
        bool valid;
    };
    // The padded token and its unpadded twin carry the same JSON, so the padding alone causes the
    // rejection. The expiry must be a plain integer strictly later than now: "exp now" equals
    // k_now and fails.
    const Case cases[] = {
        {"valid", good, true},
        {"bare issuer", token_with(claims(k_aud, "\"accounts.google.com\"", k_later)), true},
        {"two parts", good.substr(0, good.rfind('.')), false},
        {"four parts", good + ".x", false},
        {"padded base64", "h." + padded + ".s", false},
        {"unpadded twin", "h." + util::base64url_encode(json) + ".s", true},
        {"payload not json", token_with("{nonce"), false},
        {"payload not base64url", "h.e30+.s", false},
        {"wrong nonce", token_with(claims(k_aud, k_iss, k_later, "\"other\"")), false},
        {"nonce not a string", token_with(claims(k_aud, k_iss, k_later, "5")), false},
        {"aud as list", token_with(claims("[\"client-1.apps\"]", k_iss, k_later)), false},
        {"other aud", token_with(claims("\"client-2\"", k_iss, k_later)), false},
        {"http issuer", token_with(claims(k_aud, "\"http://accounts.google.com\"", k_later)), false},
        {"issuer with slash", token_with(claims(k_aud, "\"https://accounts.google.com/\"", k_later)), false},
        {"exp with fraction", token_with(claims(k_aud, k_iss, "1893459600.5")), false},
        {"exp in exponent form", token_with(claims(k_aud, k_iss, "1.8934596e9")), false},
        {"exp negative", token_with(claims(k_aud, k_iss, "-1")), false},
        {"exp minus zero", token_with(claims(k_aud, k_iss, "-0")), false},
        {"exp as text", token_with(claims(k_aud, k_iss, "\"1893459600\"")), false},
        {"exp now", token_with(claims(k_aud, k_iss, "1893456000")), false},
        {"exp past", token_with(claims(k_aud, k_iss, "1893455999")), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(verify_id_token(c.token, k_nonce, k_client, k_now), c.valid);
    }
}

TEST(VerifyIdToken, FailsWhenTheClockIsBeforeTheEpoch)
{
    // The expiry lies far after this time, so comparing the two alone would accept the token. A
    // negative clock has to be refused by itself.
    const auto before_epoch = std::chrono::system_clock::time_point(std::chrono::seconds(-1));
    EXPECT_FALSE(verify_id_token(token_with(claims(k_aud, k_iss, k_later)), k_nonce, k_client, before_epoch));
}

} // namespace
} // namespace lurq::desktop_auth
