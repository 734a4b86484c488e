/*
 * Tests signing in with one-time codes by email and phone, refresh token rotation, and the ways a
 * session ends. The code tests ask for a code, fetch it with last_code under the normalised
 * destination, and hand it back for verification. Time moves only through advance_ms, so expiry
 * and grace periods are checked without waiting. Whether a token still works is judged by calling
 * /api/spaces, which answers 200 or 401.
 */
#include <gtest/gtest.h>

#include "test_support.hpp"

namespace lurq::devserver::testing
{
namespace
{

using nlohmann::json;

// The address is URL-encoded here, so callers can pass spaces and capitals and have them reach the
// server unchanged.
json verify_email(TestApp& t, const std::string& email, const std::string& code)
{
    return body_of(t.call("POST", "/api/auth/verify-email-otp?email=" + http::url_encode(email) + "&otp=" + code));
}

// The address is written differently when sending and when verifying, and the code is looked up
// under a third form. All three meet only if the server trims and lower-cases at both steps.
TEST(OneTimeCodes, EmailSignInTrimsAndLowerCasesAndSignsTheSeedUserIn)
{
    TestApp t;
    ASSERT_EQ(body_of(t.call("POST", "/api/auth/send-email-otp?email=%20Mira%40LURQ.test%20"))["code"], 0);
    const std::string code = t.last_code("mira@lurq.test");
    ASSERT_EQ(code.size(), 6u);
    const json reply = verify_email(t, "  MIRA@lurq.test", code);
    ASSERT_EQ(reply["code"], 0) << reply.dump();
    EXPECT_EQ(reply["data"]["status"], "LOGIN_COMPLETED");
    EXPECT_EQ(reply["data"]["newUser"], false);
    EXPECT_EQ(reply["data"]["spaces"].size(), 3u);
    EXPECT_EQ(t.call_as(reply["data"]["accessToken"], "GET", "/api/spaces").status, 200u);
}

// The first number belongs to a seeded user and brings three spaces; the second is unknown and
// creates an account with none.
TEST(OneTimeCodes, PhoneSignInAndANewAccount)
{
    TestApp t;
    ASSERT_EQ(body_of(t.call("POST", "/api/auth/send-otp?phoneNumber=5550100002&areaCode=1"))["code"], 0);
    const std::string code = t.last_code("+15550100002");
    json reply = body_of(t.call("POST", "/api/auth/verify-otp?phoneNumber=5550100002&areaCode=1&otp=" + code));
    ASSERT_EQ(reply["code"], 0);
    EXPECT_EQ(reply["data"]["spaces"].size(), 3u);

    // With area code 886 the leading 0 is dropped, so 0912345678 becomes +886912345678, the key
    // under which last_code finds the code.
    ASSERT_EQ(body_of(t.call("POST", "/api/auth/send-otp?phoneNumber=0912345678&areaCode=886"))["code"], 0);
    // The Taiwan number with and without its leading 0 is one destination.
    reply = body_of(
        t.call("POST", "/api/auth/verify-otp?phoneNumber=912345678&areaCode=886&otp=" + t.last_code("+886912345678")));
    ASSERT_EQ(reply["code"], 0);
    EXPECT_EQ(reply["data"]["newUser"], true);
    EXPECT_TRUE(reply["data"]["spaces"].empty());
}

TEST(OneTimeCodes, RejectsBadDestinations)
{
    TestApp t;
    // The targets cover an email domain without a dot, a missing address, nine and eleven digits
    // for area code 1, an 886 number that does not start with 9, and a number containing a hyphen.
    for (const char* target : {"/api/auth/send-email-otp?email=mira%40lurq", "/api/auth/send-email-otp",
                               "/api/auth/send-otp?phoneNumber=555010000&areaCode=1",
                               "/api/auth/send-otp?phoneNumber=55501000011&areaCode=1",
                               "/api/auth/send-otp?phoneNumber=812345678&areaCode=886",
                               "/api/auth/send-otp?phoneNumber=555-0100&areaCode=44"})
        EXPECT_EQ(body_of(t.call("POST", target))["code"], 400) << target;
    // An empty outbox shows that a refused request sends no message either.
    EXPECT_TRUE(body_of(t.control("GET", "/outbox"))["data"].empty());
}

// Each row describes what happens between sending the code and using it: wrong tries, a resend, or
// time passing. expected is the body code of the final attempt with the first code.
TEST(OneTimeCodes, SingleUseExpiringAndBoundedAttempts)
{
    struct Case
    {
        std::string name;
        int wrong_tries;
        int64_t wait_ms;
        bool resend;
        int expected;
    };
    // The limit is ten minutes, or 600000 ms: at exactly that age the code is refused, and at
    // 599999 ms it still works. Four wrong tries are forgiven, while after five even the right
    // code gets 429.
    const Case cases[] = {
        {"right code", 0, 0, false, 0},
        {"four wrong tries then right", 4, 0, false, 0},
        {"five wrong tries lock the code", 5, 0, false, 429},
        {"expired", 0, 10 * 60 * 1000, false, 400},
        {"just before expiry", 0, 10 * 60 * 1000 - 1, false, 0},
        {"a new code replaces the old one", 0, 0, true, 400},
    };
    for (const auto& c : cases)
    {
        // A new app for each row keeps wrong tries, codes and clock changes from reaching the next
        // one.
        TestApp t;
        t.call("POST", "/api/auth/send-email-otp?email=juno%40lurq.test");
        const std::string code = t.last_code("juno@lurq.test");
        // The code could itself be 000000, in which case 111111 is used so that the wrong try
        // really is wrong.
        const std::string wrong = code == "000000" ? "111111" : "000000";
        for (int i = 0; i < c.wrong_tries; ++i)
        {
            // i counts from 0, so the fifth try has i = 4 and 4 + 1 >= 5 gives 429; the four
            // before it give 400.
            const int expected = i + 1 >= 5 ? 429 : 400;
            EXPECT_EQ(verify_email(t, "juno@lurq.test", wrong)["code"], expected) << c.name << " try " << i;
        }
        // The variable code keeps the first code, so the final attempt uses the one that was
        // replaced.
        if (c.resend)
            t.call("POST", "/api/auth/send-email-otp?email=juno%40lurq.test");
        t.advance_ms(c.wait_ms);
        EXPECT_EQ(verify_email(t, "juno@lurq.test", code)["code"], c.expected) << c.name;
        if (c.expected == 0)
        {
            // A code that has signed someone in is spent, and its second use is refused like an
            // unknown one.
            EXPECT_EQ(verify_email(t, "juno@lurq.test", code)["code"], 400) << c.name << ": second use";
        }
    }
}

// Follows one session through a normal rotation, an early reuse of the spent token, and a late
// one.
TEST(RefreshToken, RotatesAndAReusedTokenEndsTheSessionAfterItsGrace)
{
    TestApp t;
    const json login = t.sign_in("100001");
    const std::string first = login["refreshToken"];
    auto refresh = [&](const std::string& token) {
        return body_of(t.call("POST", "/api/auth/refresh-access-token", json{{"refreshToken", token}}.dump()));
    };
    const json rotated = refresh(first);
    ASSERT_EQ(rotated["code"], 0);
    EXPECT_EQ(rotated["data"]["status"], "LOGIN_COMPLETED");
    const std::string second = rotated["data"]["refreshToken"];
    EXPECT_NE(second, first);
    EXPECT_EQ(t.call_as(rotated["data"]["accessToken"], "GET", "/api/spaces").status, 200u);

    // A start that lost the rotation's answer presents the spent token again at once: it gets a pair of its own and
    // the session lives on, with both chains.
    t.advance_ms(5'000);
    const json retried = refresh(first);
    ASSERT_EQ(retried["code"], 0);
    EXPECT_NE(retried["data"]["refreshToken"], second);
    EXPECT_EQ(t.call_as(retried["data"]["accessToken"], "GET", "/api/spaces").status, 200u);
    EXPECT_EQ(t.call_as(rotated["data"]["accessToken"], "GET", "/api/spaces").status, 200u);

    // The spent token long after its rotation: refused, and the whole session (with the rotated tokens) ends.
    t.advance_ms(60'000);
    // This is 65 seconds after the first rotation. The spent token has to be presented before the
    // second one, because its late reuse is what ends the session and makes the second token fail
    // too.
    EXPECT_EQ(refresh(first)["code"], 400);
    EXPECT_EQ(refresh(second)["code"], 400);
    EXPECT_EQ(t.call_as(rotated["data"]["accessToken"], "GET", "/api/spaces").status, 401u);
    EXPECT_EQ(t.call_as(login["accessToken"], "GET", "/api/spaces").status, 401u);
}

// Covers a token that was never issued, a missing field, a field of the wrong type, and a real
// token that has grown too old.
TEST(RefreshToken, UnknownExpiredAndMissingTokensAnswer400)
{
    TestApp t;
    const std::string valid = t.sign_in("100001")["refreshToken"];
    struct Case
    {
        std::string body;
        int64_t wait_ms;
    };
    // The expiry row comes last because its clock change would carry over to later rows. Thirty
    // days are 2592000000 ms, more than a 32-bit int holds, hence the LL.
    const Case cases[] = {
        {json{{"refreshToken", "never-issued"}}.dump(), 0},
        {"{}", 0},
        {json{{"refreshToken", 5}}.dump(), 0},
        {json{{"refreshToken", valid}}.dump(), 30LL * 24 * 3600 * 1000},
    };
    for (const auto& c : cases)
    {
        t.advance_ms(c.wait_ms);
        auto response = t.call("POST", "/api/auth/refresh-access-token", c.body);
        EXPECT_EQ(response.status, 400u) << c.body;
        EXPECT_EQ(body_of(response)["code"], 400) << c.body;
    }
}

TEST(Session, LogoutAndDeactivateEndTheTokens)
{
    TestApp t;
    // Two sign-ins of the same user give two separate sessions, so ending one can be checked
    // against the other.
    const json a = t.sign_in("100002");
    const json b = t.sign_in("100002");
    EXPECT_EQ(body_of(t.call_as(a["accessToken"], "POST", "/api/auth/logout"))["code"], 0);
    EXPECT_EQ(t.call_as(a["accessToken"], "GET", "/api/spaces").status, 401u);
    EXPECT_EQ(body_of(t.call("POST", "/api/auth/refresh-access-token",
                             json{{"refreshToken", a["refreshToken"]}}.dump()))["code"],
              400);
    // Logging out the first session leaves the second one working.
    EXPECT_EQ(t.call_as(b["accessToken"], "GET", "/api/spaces").status, 200u);

    EXPECT_EQ(body_of(t.call_as(b["accessToken"], "POST", "/api/me/deactivate", "{}"))["code"], 0);
    EXPECT_EQ(t.call_as(b["accessToken"], "GET", "/api/spaces").status, 401u);
    t.call("POST", "/api/auth/send-email-otp?email=theo%40lurq.test");
    const json again = verify_email(t, "theo@lurq.test", t.last_code("theo@lurq.test"));
    // After deactivation the address no longer leads to the old account, so signing in with it
    // creates a new one.
    EXPECT_EQ(again["data"]["newUser"], true);
}

} // namespace
} // namespace lurq::devserver::testing
