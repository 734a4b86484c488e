/*
 * Sends malformed text, wrong types, foreign hosts and encoded paths to both ports and checks how
 * each is answered. The cases of a test share one TestApp, so a later case also shows that the
 * earlier ones left it working. Control requests go through t.control or, where exact headers
 * matter, straight to handle_control; public ones go through t.call or t.call_as.
 */
#include <gtest/gtest.h>

#include "test_support.hpp"

namespace lurq::devserver::testing
{
namespace
{

using nlohmann::json;

// Wraps depth nested arrays in an object, so nested(2) gives {"a":[[]]}, which is valid JSON. The
// depth must not be negative, as the cast to size_t would turn it into a huge length.
std::string nested(int depth)
{
    return "{\"a\":" + std::string(size_t(depth), '[') + std::string(size_t(depth), ']') + "}";
}

TEST(HostileInput, BadTextAndShapesAreRefusedAndNothingIsPoisoned)
{
    TestApp t;
    const std::string mira = t.sign_in("100001")["accessToken"];
    struct Case
    {
        std::string name;
        // Picks the port: true sends the case to the control API, false to the public API with
        // Mira's token.
        bool control;
        std::string method;
        std::string target;
        std::string body;
    };
    // The first path is split into two literals because \x takes in all hex digits that follow,
    // and the c and e of "ces" would count as such. %C0%AF is a two-byte form of the slash and
    // %ED%A0%80 a lone surrogate; UTF-8 forbids both.
    const Case cases[] = {
        {"raw 0xFF in a path", false, "GET",
         "/api/spa\xFF"
         "ces",
         ""},
        {"%FF in an e-mail", false, "POST", "/api/auth/send-email-otp?email=%FF@a.b", ""},
        {"%FF in a path parameter", false, "GET", "/downloads/%FF", ""},
        {"a deeply nested body", false, "PUT", "/api/me/display-locale", nested(100)},
        {"an overlong encoding in a query", false, "GET", "/api/launch?x=%C0%AF", ""},
        {"a control path parameter", true, "GET", "/test/echo/%ED%A0%80", ""},
        {"wrong control type: refresh", true, "POST", "/tokens/expire", R"({"refresh":"yes"})"},
        {"wrong control type: userNo", true, "POST", "/tokens/expire", R"({"userNo":100001})"},
        {"wrong control type: socket rule", true, "POST", "/ws/event-rules", R"({"rules":[{"times":"2"}]})"},
        {"wrong control type: fault", true, "POST", "/faults", R"({"path":"/a","drop":"yes"})"},
        {"a deeply nested control body", true, "POST", "/faults", nested(80)},
    };
    for (const auto& c : cases)
    {
        const auto response =
            c.control ? t.control(c.method, c.target, c.body) : t.call_as(mira, c.method, c.target, c.body);
        const json body = body_of(response);
        EXPECT_EQ(response.status, 400u) << c.name;
        EXPECT_EQ(body["code"], 400) << c.name;
        EXPECT_TRUE(body["message"].is_string()) << c.name;
        // Reads the recorded state after each refusal, since text that is not UTF-8 would make the
        // JSON library throw when such a record is written out.
        for (const char* read : {"/outbox", "/counters", "/journal"})
            ASSERT_EQ(t.control("GET", read).status, 200u) << c.name << " then " << read;
    }
    // The refused e-mail request must not have queued a message either.
    EXPECT_TRUE(body_of(t.control("GET", "/outbox"))["data"].empty());
}

TEST(HostileInput, ControlPortRefusesWebPagesAndForeignHosts)
{
    TestApp t;
    const std::string own = "127.0.0.1:" + std::to_string(t.app->control_port());
    struct Case
    {
        std::string name;
        std::map<std::string, std::string> headers;
        std::string body;
        unsigned status;
    };
    // Host and origin problems give 403, and a body whose type is not JSON gives 415. With an
    // empty body no type is needed, while "{}" without one is refused.
    const Case cases[] = {
        {"a local tool", {{"host", own}}, "", 200},
        {"JSON from a local tool", {{"host", own}, {"content-type", "application/json; charset=utf-8"}}, "{}", 200},
        {"localhost", {{"host", "LOCALHOST:" + std::to_string(t.app->control_port())}}, "", 200},
        {"its own origin", {{"host", own}, {"origin", "http://" + own}}, "", 200},
        {"another site's origin", {{"host", own}, {"origin", "https://evil.example"}}, "", 403},
        {"another loopback port's origin", {{"host", own}, {"origin", "http://127.0.0.1:5173"}}, "", 403},
        {"the null origin", {{"host", own}, {"origin", "null"}}, "", 403},
        {"a text/plain body", {{"host", own}, {"content-type", "text/plain"}}, "{}", 415},
        {"a form body", {{"host", own}, {"content-type", "application/x-www-form-urlencoded"}}, "a=1", 415},
        {"a body without a type", {{"host", own}}, "{}", 415},
        {"a rebound host name", {{"host", "evil.example:" + std::to_string(t.app->control_port())}}, "", 403},
        {"another port", {{"host", "127.0.0.1:1"}}, "", 403},
        {"no host", {}, "", 403},
    };
    for (const auto& c : cases)
    {
        // Built by hand so that the headers are exactly those of the case, down to none at all.
        http::Request request;
        request.method = "POST";
        request.path = "/reset";
        request.headers = c.headers;
        request.body = c.body;
        const auto response = t.app->handle_control(request);
        EXPECT_EQ(response.status, c.status) << c.name;
        // Holds for accepted and refused answers alike, as such a header is what lets a page from
        // another origin read the answer. rfind at position 0 matches a prefix only.
        for (const auto& [name, _] : response.headers)
            EXPECT_EQ(name.rfind("Access-Control-", 0), std::string::npos) << c.name << ": " << name;
    }
}

TEST(HostileInput, PublicPortRefusesForeignHosts)
{
    TestApp t;
    struct Case
    {
        std::string host;
        unsigned status;
    };
    const Case cases[] = {{"127.0.0.1:8787", 200}, {"localhost:8787", 200}, {"evil.example:8787", 403},
                          {"127.0.0.1:8788", 403}, {"127.0.0.1", 403},      {"", 403}};
    for (const auto& c : cases)
        EXPECT_EQ(t.call("GET", "/api/launch", "", {{"Host", c.host}}).status, c.status) << c.host;
}

TEST(HostileInput, PathParametersDecodeWithoutTheFormRule)
{
    TestApp t;
    struct Case
    {
        std::string raw;
        std::string decoded;
    };
    // In form data a plus means a space, but in a path it stands for itself. So a+b and a%2Bb
    // decode to the same text, and a space has to be written as %20.
    const Case cases[] = {{"a+b", "a+b"}, {"a%2Bb", "a+b"}, {"a%20b", "a b"}, {"%E2%9C%93", "\xE2\x9C\x93"}};
    for (const auto& c : cases)
        EXPECT_EQ(body_of(t.control("GET", "/test/echo/" + c.raw))["data"]["value"], c.decoded) << c.raw;
}

} // namespace
} // namespace lurq::devserver::testing
