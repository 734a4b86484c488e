/*
 * Exercises what surrounds a user's profile against the seed users: nickname rules, the profile
 * write, cards, friend requests, reports, wallet and onboarding presets. The first test calls the
 * nickname functions directly; the others each start their own TestApp, so a block or a request
 * made in one test cannot disturb another. They sign in through token_of and then take answers
 * apart with two helpers, data_of for the payload and code_of for the envelope code that tells
 * refusals apart.
 */
#include <gtest/gtest.h>

#include "me/nickname_rules.hpp"
#include "test_support.hpp"

namespace lurq::devserver::testing
{
namespace
{

using nlohmann::json;

std::string token_of(TestApp& t, const std::string& user_no)
{
    return t.sign_in(user_no)["accessToken"];
}

json data_of(const http::Response& response)
{
    return body_of(response)["data"];
}

// Throws when the code is missing, which ends the test at once instead of comparing a made-up
// number.
int code_of(const http::Response& response)
{
    return body_of(response)["code"].get<int>();
}

TEST(NicknameRules, CountsWidthAndRefuses)
{
    struct Case
    {
        std::string name;
        // Empty when the name is accepted, otherwise the reason given.
        std::optional<std::string> refusal;
    };
    // This character counts as two columns, so sixteen of them make 32, the same limit that 32
    // Latin letters reach; one more of either is too long.
    const std::string han = "好";
    std::string sixteen, seventeen;
    for (int i = 0; i < 16; ++i)
        sixteen += han;
    seventeen = sixteen + han;
    // Beyond the width, spaces alone count as blank, "The ADMIN" shows that a refused word is
    // found in capitals and inside a longer name, and two bytes that are not valid UTF-8 are
    // reported as too long.
    const Case cases[] = {
        {"Ann", std::nullopt},
        {sixteen, std::nullopt},
        {seventeen, "too long"},
        {std::string(32, 'a'), std::nullopt},
        {std::string(33, 'a'), "too long"},
        {"   ", "blank"},
        {"Lurq Official", "refused"},
        {"The ADMIN", "refused"},
        {"\xff\xfe", "too long"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(me::nickname_refusal(c.name), c.refusal) << c.name;
    // One column for the letter and two for the emoji.
    EXPECT_EQ(me::nickname_width("a😀"), 3);
}

TEST(OwnProfileWrite, ChecksTheNameAgainConfirmsItAndKeepsOtherFields)
{
    TestApp t;
    const auto token = token_of(t, "100004");
    const auto before = data_of(t.call_as(token, "GET", "/api/me/profile"));
    EXPECT_EQ(before["suggestedNickname"], "Kai");
    EXPECT_EQ(before["nicknameConfirmed"], false);
    // A name that breaks the rules is an ordinary answer here, with false as its data; only the
    // write turns it into an error.
    EXPECT_EQ(data_of(t.call_as(token, "POST", "/api/user/check-nickname", R"({"nickname":"lurq team"})")), false);
    EXPECT_EQ(data_of(t.call_as(token, "POST", "/api/user/check-nickname", R"({"nickname":"Kai"})")), true);

    // The write applies the rules itself, so a client that skips the check still cannot store such
    // a name.
    const auto refused = t.call_as(token, "PUT", "/api/me/profile", R"({"nickname":"System"})");
    EXPECT_EQ(refused.status, 400u);
    EXPECT_EQ(code_of(refused), 400);

    // The spaces around the name are trimmed, and the avatar travels as JSON text inside a string.
    // Saving confirms the name, and with that the suggestion disappears from the profile.
    const auto saved =
        data_of(t.call_as(token, "PUT", "/api/me/profile", R"({"nickname":"  Kai  ","avatar":"{\"type\":\"octo\"}"})"));
    EXPECT_EQ(saved["nickname"], "Kai");
    EXPECT_EQ(saved["avatar"], R"({"type":"octo"})");
    EXPECT_EQ(saved["nicknameConfirmed"], true);
    EXPECT_FALSE(saved.contains("suggestedNickname"));
    // Not part of the request, so it must come through the write unchanged.
    EXPECT_EQ(saved["lurqNo"], "520004");
}

TEST(ProfileCards, OwnAndGuestCardsWithTheirRelations)
{
    TestApp t;
    const auto mira = token_of(t, "100001");
    EXPECT_EQ(data_of(t.call_as(mira, "GET", "/api/me/card"))["sign"]["motto"], "Always one more chapter");
    const auto noa = token_of(t, "100005");
    // A user without tags gets an empty array, so clients need no case for null.
    EXPECT_EQ(data_of(t.call_as(noa, "GET", "/api/me/card"))["tags"], json::array());

    const auto theo = data_of(t.call_as(mira, "GET", "/api/dock-users/100002/card"));
    EXPECT_EQ(theo["friendState"], "FRIENDS");
    EXPECT_EQ(theo["conversationId"], "conv-group-1001");
    EXPECT_EQ(theo["card"]["nickname"], "Theo");
    // Theo keeps his gender private; his birthday shows only as its sign.
    EXPECT_EQ(
        theo["vitals"],
        json({{"gender", nullptr}, {"mbti", "ISTP"}, {"city", "Porto"}, {"school", nullptr}, {"zodiac", "aries"}}));
    EXPECT_EQ(theo["tags"][0]["title"], "🚲 Cyclist");

    // Mira picked "Coffee first" before "Bookworm"; the suggestion she has not adopted stays off her card.
    const auto seen_by_theo = data_of(t.call_as(token_of(t, "100002"), "GET", "/api/dock-users/100001/card"));
    ASSERT_EQ(seen_by_theo["tags"].size(), 3u);
    // The order is that of picking and not of the ids: 12 comes before 11.
    EXPECT_EQ(seen_by_theo["tags"][0]["id"], 12);
    EXPECT_EQ(seen_by_theo["tags"][1]["id"], 11);

    EXPECT_EQ(code_of(t.call_as(mira, "GET", "/api/dock-users/100003/card")), 404);
    EXPECT_EQ(code_of(t.call_as(mira, "GET", "/api/dock-users/999/card")), 404);

    // Makes the card field a number where an object belongs, while the rest of the answer keeps
    // its shape.
    t.control("POST", "/cards/malformed", R"({"userNo":"100002"})");
    EXPECT_EQ(data_of(t.call_as(mira, "GET", "/api/dock-users/100002/card"))["card"], 42);
}

TEST(FriendRequests, AnswersByRelation)
{
    TestApp t;
    const auto noa = token_of(t, "100005");
    const auto mira = token_of(t, "100001");
    // Requests are addressed by lurqNo, unlike the card and block calls, which take a userNo: Mira
    // is 520001 here and 100001 there.
    const auto add = [&](const std::string& token, const std::string& lurq_no)
    {
        return t.call_as(token, "POST", "/api/friend/requests",
                         json({{"lurqNo", lurq_no}, {"channel", "LURQ_NO"}, {"entryPoint", "PROFILE"}}).dump());
    };
    const auto first = data_of(add(noa, "520001"));
    EXPECT_EQ(first["duplicate"], false);
    // Asking again while the request is pending succeeds and is only marked as a duplicate.
    EXPECT_EQ(data_of(add(noa, "520001"))["duplicate"], true);
    EXPECT_EQ(data_of(t.call_as(noa, "GET", "/api/dock-users/100001/card"))["friendState"], "PENDING_SENT");
    // Each code stands for one relation: 44004 when the other side has already asked, 44003 for a
    // friend, 44006 for oneself and 44008 for a number that nobody has.
    EXPECT_EQ(code_of(add(mira, "520005")), 44004);
    EXPECT_EQ(code_of(add(mira, "520002")), 44003);
    EXPECT_EQ(code_of(add(mira, "520001")), 44006);
    EXPECT_EQ(code_of(add(mira, "999999")), 44008);

    // Noa's request is still pending at this point. The block outranks it on both sides: Mira sees
    // BLOCKED, and Noa gets 46012 where she got a duplicate before.
    EXPECT_EQ(code_of(t.call_as(mira, "POST", "/api/me/blocks", R"({"userNo":"100005"})")), 0);
    EXPECT_EQ(data_of(t.call_as(mira, "GET", "/api/dock-users/100005/card"))["friendState"], "BLOCKED");
    EXPECT_EQ(code_of(add(noa, "520001")), 46012);
}

TEST(Reports, TakeAKnownReasonForAUser)
{
    TestApp t;
    const auto mira = token_of(t, "100001");
    // A report on a user is identified by targetUserNo, and targetId is sent as null.
    const auto report = [&](const char* reason, const char* target)
    {
        return t.call_as(mira, "POST", "/api/dock-reports",
                         json({{"targetType", "USER"},
                               {"targetId", nullptr},
                               {"targetUserNo", target},
                               {"reason", reason},
                               {"detail", nullptr}})
                             .dump());
    };
    for (const char* reason : {"SPAM", "ABUSE", "PORN", "ILLEGAL", "OTHER"})
        EXPECT_TRUE(data_of(report(reason, "100002"))["reportId"].is_string()) << reason;
    // Each of these two calls keeps its other value valid, so the code belongs to one fault: 400
    // for the reason, 404 for the target.
    EXPECT_EQ(code_of(report("RUDE", "100002")), 400);
    EXPECT_EQ(code_of(report("SPAM", "999")), 404);
}

TEST(WalletAndPresets, ServeTheSeedValues)
{
    TestApp t;
    EXPECT_EQ(data_of(t.call_as(token_of(t, "100002"), "GET", "/api/wallet/me")),
              json({{"balance", 350}, {"debtOutstanding", 50}}));
    const auto noa = token_of(t, "100005");
    EXPECT_EQ(data_of(t.call_as(noa, "GET", "/api/wallet/me"))["balance"], 0);
    // A source that was sent comes back in the answer; without one the answer says default.
    EXPECT_EQ(data_of(t.call_as(noa, "GET", "/api/onboarding/reminder-presets?source=dock"))["source"], "dock");
    EXPECT_EQ(data_of(t.call_as(noa, "GET", "/api/onboarding/notebook-presets"))["source"], "default");
    EXPECT_EQ(code_of(t.call_as(noa, "GET", "/api/onboarding/notebook-presets?source=COLLABORATION_GROUP")), 400);
}

TEST(WalletAndPresets, StrictModeTakesThePresetsVersionInPlaceOfTheAppVersion)
{
    app::Options strict;
    strict.strict = true;
    TestApp t(strict);
    const auto token = token_of(t, "100005");
    // Shared by all three calls, so that only the route and the version differ between them.
    const std::string rest = "cardCatalog=5&channel=dev&build=10110110&api_region=global";
    EXPECT_EQ(code_of(t.call_as(token, "GET", "/api/onboarding/notebook-presets?version=2&" + rest)), 0);
    EXPECT_EQ(code_of(t.call_as(token, "GET", "/api/onboarding/notebook-presets?version=3&" + rest)), 400);
    // The same query that the presets accept is refused here, which shows that version 2 is an
    // exception for the presets route and not a second app version.
    EXPECT_EQ(code_of(t.call_as(token, "GET", "/api/wallet/me?version=2&" + rest)), 400);
}

TEST(Seed, TheReturningUserHasIslandsAndABlankName)
{
    TestApp t;
    const auto ren = token_of(t, "100006");
    const auto profile = data_of(t.call_as(ren, "GET", "/api/me/profile"));
    EXPECT_EQ(profile["nickname"], "");
    EXPECT_EQ(profile["suggestedNickname"], "Ren");
    // A blank name does not mean a new user: this one already has an island, while Noa has a name
    // and none.
    EXPECT_EQ(data_of(t.call_as(ren, "GET", "/api/spaces")).size(), 1u);
}

} // namespace
} // namespace lurq::devserver::testing
