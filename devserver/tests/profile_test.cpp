/*
 * Checks the signed-in user's own profile as three seed users read it, the empty island list of
 * one of them, and the refusal without a sign-in. The expected profiles are compared as whole
 * objects, so an extra or missing field fails just like a wrong value. Nothing is written, so one
 * app can serve all the users in the loop.
 */
#include <gtest/gtest.h>

#include "test_support.hpp"

namespace lurq::devserver::testing
{
namespace
{

using nlohmann::json;

TEST(OwnProfile, ReadsTheSeedProfilesWithMaskedIdentifiers)
{
    struct Case
    {
        const char* user_no;
        json expected;
    };
    // The unconfirmed user has a suggestedNickname and no nickname field at all; the two confirmed
    // users have it the other way round.
    const Case cases[] = {
        {"100001",
         {{"userNo", "100001"},
          {"lurqNo", "520001"},
          {"nickname", "Mira"},
          {"nicknameConfirmed", true},
          {"maskedEmail", "m***@lurq.test"},
          {"maskedPhone", "+1 ******0001"}}},
        {"100004",
         {{"userNo", "100004"},
          {"lurqNo", "520004"},
          {"nicknameConfirmed", false},
          {"suggestedNickname", "Kai"},
          {"maskedEmail", "k***@lurq.test"},
          {"maskedPhone", "+1 ******0004"}}},
        {"100005",
         {{"userNo", "100005"},
          {"lurqNo", "520005"},
          {"nickname", "Noa"},
          {"nicknameConfirmed", true},
          {"maskedEmail", "n***@lurq.test"},
          {"maskedPhone", "+1 ******0005"}}},
    };
    TestApp t;
    for (const auto& c : cases)
    {
        const std::string token = t.sign_in(c.user_no)["accessToken"];
        EXPECT_EQ(body_of(t.call_as(token, "GET", "/api/me/profile"))["data"], c.expected) << c.user_no;
    }
}

TEST(OwnProfile, NoaHasANameAndNoIslands)
{
    TestApp t;
    const std::string token = t.sign_in("100005")["accessToken"];
    EXPECT_EQ(body_of(t.call_as(token, "GET", "/api/spaces"))["data"], json::array());
}

TEST(OwnProfile, NeedsASignedInUser)
{
    TestApp t;
    // The call carries no token, and the refusal is read from the code in the envelope.
    EXPECT_EQ(body_of(t.call("GET", "/api/me/profile"))["code"], 401);
}

} // namespace
} // namespace lurq::devserver::testing
