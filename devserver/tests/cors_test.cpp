/*
 * Pins down which web origins may call the server and what they are told. The first test asks the
 * policy object directly; the others send requests through the app and look at the response
 * headers, once for preflight requests and once for plain GETs. An origin that is not allowed is
 * recognised by the absence of the allow-origin header.
 */
#include <gtest/gtest.h>

#include "http/cors.hpp"
#include "test_support.hpp"

namespace lurq::devserver::testing
{
namespace
{

TEST(Cors, OriginRule)
{
    http::CorsPolicy policy({"https://web.example.test"});
    struct Case
    {
        const char* origin;
        bool allowed;
    };
    // One origin is configured above; the other allowed ones come from the policy's own rule. The
    // host has to match as a whole: localhost.evil.example starts with localhost and is still
    // refused, and so is a colon with no port behind it.
    const Case cases[] = {
        {"lurq://localhost", true},
        {"lurq-app://app", true},
        {"http://localhost:5173", true},
        {"http://localhost", true},
        {"http://127.0.0.1:4173", true},
        {"https://web.example.test", true},
        {"https://evil.example", false},
        {"http://evil.example", false},
        {"http://localhost.evil.example", false},
        {"http://127.0.0.1.evil.example:80", false},
        {"http://localhost:", false},
        {"HTTPS://evil.example", false},
        {"null", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(policy.allows(c.origin), c.allowed) << c.origin;
}

TEST(Cors, PreflightGrantsTheMethodsAndHeadersTheClientUses)
{
    TestApp t;
    struct Case
    {
        const char* origin;
        const char* method;
        const char* headers;
        unsigned status;
    };
    // POS and T are pieces of real method names, and "GET, POST" is a piece of a method list. They
    // would pass if the method were merely searched for in a joined string, so they guard the
    // exact comparison.
    const Case cases[] = {
        {"lurq://localhost", "GET", "authorization, x-lurq-locale", 204},
        {"lurq://localhost", "PATCH", "content-type, idempotency-key, if-match, if-none-match", 204},
        {"http://localhost:5173", "DELETE", "x-lurq-direct-ai, x-lurq-agent-settings, x-lurq-group-context", 204},
        {"http://localhost:5173", "POST", "x-other", 403},
        {"https://evil.example", "GET", "authorization", 403},
        {"lurq://localhost", "TRACE", "", 403},
        {"lurq://localhost", "POS", "", 403},
        {"lurq://localhost", "T", "", 403},
        {"lurq://localhost", "GET, POST", "", 403},
    };
    for (const auto& c : cases)
    {
        auto response = t.call("OPTIONS", "/api/spaces", "",
                               {{"Origin", c.origin},
                                {"Access-Control-Request-Method", c.method},
                                {"Access-Control-Request-Headers", c.headers}});
        EXPECT_EQ(response.status, c.status) << c.origin << " " << c.method << " " << c.headers;
        if (c.status != 204)
        {
            EXPECT_EQ(header_of(response, "Access-Control-Allow-Origin"), "");
            continue;
        }
        EXPECT_EQ(header_of(response, "Access-Control-Allow-Origin"), c.origin);
        EXPECT_NE(header_of(response, "Access-Control-Allow-Methods").find(c.method), std::string::npos);
        // The granted headers are those asked for, repeated word for word.
        EXPECT_EQ(header_of(response, "Access-Control-Allow-Headers"), c.headers);
    }
}

TEST(Cors, EveryAnswerToAnAllowedOriginCarriesCors)
{
    TestApp t;
    // Covers a success, a 401 for want of a session, a download path and an unknown path. Without
    // the header a browser hides the answer from the page, so errors need it too.
    for (const char* target : {"/api/launch", "/api/spaces", "/downloads/latest.json", "/api/nothing-here"})
    {
        auto allowed = t.call("GET", target, "", {{"Origin", "lurq://localhost"}});
        EXPECT_EQ(header_of(allowed, "Access-Control-Allow-Origin"), "lurq://localhost") << target;
        auto other = t.call("GET", target, "", {{"Origin", "https://evil.example"}});
        EXPECT_EQ(header_of(other, "Access-Control-Allow-Origin"), "") << target;
    }
}

} // namespace
} // namespace lurq::devserver::testing
