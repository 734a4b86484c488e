/*
 * Checks which access tokens the server accepts, by calling a protected route and comparing both
 * the HTTP status and the envelope code. One test forges tokens around a genuinely issued one; the
 * other lets issued tokens run out, first by moving the clock and then through a control route.
 */
#include <gtest/gtest.h>

#include "auth/jwt.hpp"
#include "test_support.hpp"
#include "util/base64url.hpp"

namespace lurq::devserver::testing
{
namespace
{

using nlohmann::json;

TEST(AccessToken, OnlyAValidUnexpiredTokenWithASubjectIsAccepted)
{
    TestApp t;
    const json login = t.sign_in("100001");
    const std::string good = login["accessToken"];
    const std::string key = t.app->signing_key();
    const int64_t now = t.app->now_s();
    // The session id of the issued token is reused in the hand-signed ones, so that a refusal
    // stems from the claim under test and not from an unknown session.
    const std::string sid = auth::jwt_split(good)->payload["sid"];
    auto sign = [&](json payload) { return auth::jwt_sign_hs256(payload, key); };
    std::string flipped = good;
    flipped.back() = flipped.back() == 'A' ? 'B' : 'A';
    const std::string header_none = util::base64url_encode(R"({"alg":"none","typ":"JWT"})");
    // The payload between the two dots is taken over unchanged; with the swapped header and an
    // empty third part it makes the unsigned token below.
    const std::string payload_part = good.substr(good.find('.') + 1, good.rfind('.') - good.find('.') - 1);

    struct Case
    {
        std::string name;
        std::string token;
        bool accepted;
    };
    // A token is good only while now is before exp, so exp equal to now is already refused. The
    // value now + 60.5 lies in the future and fails for not being an integer. The token for 100002
    // is signed with the right key, but its session belongs to 100001.
    const Case cases[] = {
        {"issued token", good, true},
        {"bad signature", flipped, false},
        {"other key", auth::jwt_sign_hs256(auth::jwt_split(good)->payload, std::string(32, 'k')), false},
        {"alg none", header_none + "." + payload_part + ".", false},
        {"expired", sign({{"sub", "100001"}, {"sid", sid}, {"exp", now - 1}, {"n", 1}}), false},
        {"expires now", sign({{"sub", "100001"}, {"sid", sid}, {"exp", now}, {"n", 1}}), false},
        {"missing sub", sign({{"sid", sid}, {"exp", now + 60}, {"n", 1}}), false},
        {"empty sub", sign({{"sub", ""}, {"sid", sid}, {"exp", now + 60}, {"n", 1}}), false},
        {"numeric sub", sign({{"sub", 100001}, {"sid", sid}, {"exp", now + 60}, {"n", 1}}), false},
        {"fractional exp", sign({{"sub", "100001"}, {"sid", sid}, {"exp", now + 60.5}, {"n", 1}}), false},
        {"sub of another user", sign({{"sub", "100002"}, {"sid", sid}, {"exp", now + 60}, {"n", 1}}), false},
        {"two parts", good.substr(0, good.rfind('.')), false},
        {"garbage", "not-a-token", false},
        {"empty", "", false},
    };
    for (const auto& c : cases)
    {
        auto response = t.call_as(c.token, "GET", "/api/spaces");
        EXPECT_EQ(response.status, c.accepted ? 200u : 401u) << c.name;
        EXPECT_EQ(body_of(response)["code"], c.accepted ? 0 : 401) << c.name;
    }
}

TEST(AccessToken, ExpiresWithTimeAndThroughTheControl)
{
    TestApp t;
    const std::string first = t.sign_in("100001")["accessToken"];
    const std::string other = t.sign_in("100002")["accessToken"];
    // 3,599,000 ms leaves one second of the hour; the next 1,000 ms land exactly on the expiry,
    // where the token must stop working.
    t.advance_ms(3600 * 1000 - 1000);
    EXPECT_EQ(t.call_as(first, "GET", "/api/spaces").status, 200u);
    t.advance_ms(1000);
    EXPECT_EQ(t.call_as(first, "GET", "/api/spaces").status, 401u);

    // Both users sign in again, since the clock has run out their first tokens.
    const std::string second = t.sign_in("100001")["accessToken"];
    const std::string third = t.sign_in("100002")["accessToken"];
    t.control("POST", "/tokens/expire", R"({"userNo":"100001"})");
    EXPECT_EQ(t.call_as(second, "GET", "/api/spaces").status, 401u);
    EXPECT_EQ(t.call_as(third, "GET", "/api/spaces").status, 200u);
    // The control ends tokens already issued; it does not lock the user out, so a new sign-in
    // works.
    const std::string fresh = t.sign_in("100001")["accessToken"];
    EXPECT_EQ(t.call_as(fresh, "GET", "/api/spaces").status, 200u);
    (void)other;
}

} // namespace
} // namespace lurq::devserver::testing
