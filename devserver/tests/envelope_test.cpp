/*
 * Fixes the contract between the envelope's code and the HTTP status, and the checks made on
 * requests before a handler accepts them. It starts with the envelope builder alone, then sends
 * real requests for success, missing session, unknown path, wrong method and bad input. The last
 * test runs the same requests against a lenient and a strict app, so a difference between the two
 * answers can be put down to strict mode.
 */
#include <gtest/gtest.h>

#include "test_support.hpp"

namespace lurq::devserver::testing
{
namespace
{

TEST(EnvelopeStatus, CodesInTheHttpRangeAnswerWithThatStatusAndOthersWith200)
{
    struct Case
    {
        int code;
        unsigned status;
    };
    // Codes from 400 to 599 become the HTTP status; 399 and 600 lie just outside and give 200,
    // like the business codes 44001 and 48001.
    const Case cases[] = {{0, 200},     {400, 400},   {401, 401}, {429, 429}, {599, 599},
                          {44001, 200}, {48001, 200}, {399, 200}, {600, 200}};
    for (const auto& c : cases)
    {
        auto response = http::envelope(c.code, nullptr, "x");
        EXPECT_EQ(response.status, c.status) << c.code;
        EXPECT_EQ(body_of(response)["code"], c.code);
    }
}

TEST(EnvelopeStatus, HandlerAnswersCarryTheEnvelopeAndTheMatchingStatus)
{
    TestApp t;
    const std::string token = t.sign_in("100001")["accessToken"];
    struct Case
    {
        std::string method;
        std::string target;
        bool signed_in;
        unsigned status;
        int code;
    };
    // The path is judged before the method: an unknown path gives 404, while a known one with the
    // wrong method gives 405.
    const Case cases[] = {
        {"GET", "/api/spaces", true, 200, 0},
        {"GET", "/api/spaces", false, 401, 401},
        {"GET", "/api/no-such-path", true, 404, 404},
        {"DELETE", "/api/spaces", true, 405, 405},
        {"POST", "/api/auth/send-email-otp?email=not-an-address", false, 400, 400},
        {"POST", "/api/auth/refresh-access-token", false, 400, 400},
        {"PUT", "/api/me/display-locale", true, 400, 400},
    };
    for (const auto& c : cases)
    {
        auto response = c.signed_in ? t.call_as(token, c.method, c.target) : t.call(c.method, c.target);
        auto body = body_of(response);
        EXPECT_EQ(response.status, c.status) << c.method << " " << c.target;
        ASSERT_TRUE(body.is_object()) << c.target;
        EXPECT_EQ(body["code"], c.code) << c.target;
        // The data key is present on failures too, so a client can look it up without first
        // checking the code.
        EXPECT_TRUE(body.contains("data")) << c.target;
        if (c.code != 0)
        {
            EXPECT_TRUE(body["message"].is_string()) << c.target;
        }
    }
}

TEST(EnvelopeStatus, AMalformedBodyIsAClearErrorNotACrash)
{
    TestApp t;
    const std::string token = t.sign_in("100001")["accessToken"];
    // An unclosed object, a list, a bare string, and a proper object whose mode has the wrong
    // type. The first fails in parsing, the others are valid JSON of the wrong shape.
    for (const char* body : {"{", "[1,2]", "\"text\"", "{\"mode\": 5}"})
    {
        auto response = t.call_as(token, "PUT", "/api/me/display-locale", body);
        EXPECT_EQ(response.status, 400u) << body;
        EXPECT_EQ(body_of(response)["code"], 400) << body;
    }
}

TEST(StrictMode, CommonQueryValuesAreCheckedOnlyInStrictMode)
{
    app::Options strict;
    strict.strict = true;
    TestApp lenient;
    TestApp checked(strict);
    const std::vector<std::pair<std::string, std::string>> agent = {{"X-Lurq-Direct-Ai", "1"},
                                                                    {"X-Lurq-Agent-Settings", "1"}};
    struct Case
    {
        std::string query;
        bool agent_headers;
        bool strict_ok;
    };
    const std::string good = common_query();
    // Failing rows differ from an accepted query in one respect: a forbidden extra parameter,
    // catalog 4 instead of 5, a version of two parts, or another region. The row that spells out
    // the accepted values passes, which shows that the altered value is what causes the 400. The
    // last row keeps a good query and leaves out the agent headers.
    const Case cases[] = {
        {good, true, true},
        {"", true, false},
        {good + "&deviceId=abc", true, false},
        {good + "&platform=web", true, false},
        {"cardCatalog=4&channel=dev&version=1.11.1&build=10110110&api_region=global", true, false},
        {"cardCatalog=5&channel=dev&version=1.11&build=10110110&api_region=global", true, false},
        {"cardCatalog=5&channel=dev&version=1.11.1&build=10110110&api_region=cn", true, false},
        {"cardCatalog=5&channel=dev&version=1.11.1&build=10110110&api_region=global", true, true},
        {good, false, false},
    };
    for (const auto& c : cases)
    {
        const std::string target = "/api/auth/send-email-otp?email=mira%40lurq.test&" + c.query;
        auto headers = c.agent_headers ? agent : std::vector<std::pair<std::string, std::string>>{};
        // The lenient app has to accept every row, otherwise a 400 from the strict one might come
        // from the request itself.
        EXPECT_EQ(body_of(lenient.call("POST", target, "", headers))["code"], 0) << c.query;
        EXPECT_EQ(body_of(checked.call("POST", target, "", headers))["code"], c.strict_ok ? 0 : 400) << c.query;
    }
}

} // namespace
} // namespace lurq::devserver::testing
