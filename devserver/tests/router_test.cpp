/*
 * Checks how a request finds its route and how faults, counters, the journal and idempotency keys
 * treat it. The first test drives a bare Router and compares the matched pattern and parameters;
 * the others send calls through TestApp and look at the effects with control calls. Counters and
 * faults go by a route's pattern and not by the concrete path, so a fault on /downloads/{file}
 * hits whatever file is asked for next.
 */
#include <gtest/gtest.h>

#include "app/router.hpp"
#include "http/iso_time.hpp"
#include "test_support.hpp"

namespace lurq::devserver::testing
{
namespace
{

using app::Access;
using app::Router;
using nlohmann::json;

// Gives each route a handler of its own; the test judges a match by its pattern and calls none of
// them.
http::Response named(const std::string& name)
{
    return http::ok(name);
}

TEST(Router, LiteralSegmentsWinWhateverTheOrderAndClashesAreRefused)
{
    Router router;
    // The patterns with parameters are added before the literal ones they overlap with, so a
    // router that simply took the first fit would fail.
    router.add("GET", "/a/{x}/c", Access::anonymous, [](app::Context&) { return named("param-first"); });
    router.add("GET", "/a/b/{y}", Access::anonymous, [](app::Context&) { return named("literal-first"); });
    router.add("GET", "/files/{path*}", Access::anonymous, [](app::Context&) { return named("rest"); });
    router.add("GET", "/files/index", Access::anonymous, [](app::Context&) { return named("index"); });
    router.add("POST", "/a/{x}/c", Access::anonymous, [](app::Context&) { return named("post"); });
    struct Case
    {
        std::string method;
        std::string path;
        std::string pattern; // empty: no route
        bool path_known;     // read only without a route: 405 rather than 404
        std::map<std::string, std::string> params;
    };
    // GET /a/b/c fits two patterns and goes to /a/b/{y}, whose second segment is literal. Only
    // /a/{x}/c exists for POST, so there x becomes b. The rest parameter spans slashes and keeps
    // %2F encoded, and an empty segment matches nothing.
    const Case cases[] = {
        {"GET", "/a/b/c", "/a/b/{y}", false, {{"y", "c"}}},
        {"GET", "/a/z/c", "/a/{x}/c", false, {{"x", "z"}}},
        {"POST", "/a/b/c", "/a/{x}/c", true, {{"x", "b"}}},
        {"GET", "/files/index", "/files/index", false, {}},
        {"GET", "/files/x/y%2Fz", "/files/{path*}", false, {{"path", "x/y%2Fz"}}},
        {"GET", "/files/x//y", "", false, {}},
        {"GET", "/a//c", "", false, {}},
        {"DELETE", "/a/z/c", "", true, {}},
    };
    for (const auto& c : cases)
    {
        const auto match = router.match(c.method, c.path);
        EXPECT_EQ(match.route ? match.route->pattern : std::string(), c.pattern) << c.method << " " << c.path;
        if (!match.route)
        {
            EXPECT_EQ(match.path_known, c.path_known) << c.method << " " << c.path;
        }
        if (match.route)
        {
            EXPECT_EQ(match.raw_params, c.params) << c.path;
        }
    }
    // Renaming a parameter does not make a new route: /a/{other}/c has the same shape as /a/{x}/c.
    for (const char* clash : {"/a/{other}/c", "/a/b/{z}", "/files/{p*}"})
        EXPECT_THROW(router.add("GET", clash, Access::anonymous, [](app::Context&) { return named("x"); }),
                     std::invalid_argument)
            << clash;
    // A rest parameter takes in the remainder of the path, so a pattern with a segment after it is
    // refused.
    EXPECT_THROW(router.add("GET", "/x/{rest*}/y", Access::anonymous, [](app::Context&) { return named("x"); }),
                 std::invalid_argument);
    // The same shape is no clash under a method that does not have it yet.
    EXPECT_NO_THROW(router.add("PUT", "/a/{other}/c", Access::anonymous, [](app::Context&) { return named("x"); }));
}

TEST(Router, CountersFaultsAndTheJournalGoByPattern)
{
    TestApp t;
    t.call("GET", "/downloads/a");
    t.call("GET", "/downloads/b");
    t.call("GET", "/no/such/path?x=1");
    const json requests = body_of(t.control("GET", "/counters"))["data"]["requests"];
    EXPECT_EQ(requests["GET /downloads/{file}"], 2);
    // Calls without a route share one counter, and neither path nor query becomes part of its
    // name.
    EXPECT_EQ(requests["GET (unmatched)"], 1);

    t.control("POST", "/faults", R"({"path":"/downloads/{file}","status":503,"times":1})");
    EXPECT_EQ(t.call("GET", "/downloads/whatever").status, 503u);
    // The single fault is used up, so the ordinary 404 shows through again.
    EXPECT_EQ(t.call("GET", "/downloads/whatever").status, 404u);

    const json journal = body_of(t.control("GET", "/journal"))["data"];
    // Three calls before the fault and two after it; the control calls in between are not entered.
    ASSERT_EQ(journal.size(), 5u);
    EXPECT_EQ(journal[0]["pattern"], "/downloads/{file}");
    EXPECT_EQ(journal[2]["pattern"], "(unmatched)");
    EXPECT_EQ(journal[2]["query"], (json{{"x", "1"}}));
    EXPECT_EQ(journal[3]["status"], 503);
}

TEST(Router, AHoldBeforeTheHandlerRunsItLater)
{
    TestApp t;
    // Taken from the app's own clock before the held request, because the issue time is compared
    // with it exactly.
    const int64_t start = t.app->now_ms();
    t.control("POST", "/faults", R"({"path":"/api/auth/send-email-otp","delayBeforeMs":700,"times":1})");
    ASSERT_EQ(body_of(t.call("POST", "/api/auth/send-email-otp?email=mira%40lurq.test"))["code"], 0);
    ASSERT_EQ(body_of(t.call("POST", "/api/auth/send-email-otp?email=theo%40lurq.test"))["code"], 0);
    const json outbox = body_of(t.control("GET", "/outbox"))["data"];
    ASSERT_EQ(outbox.size(), 2u);
    // The handler ran after the hold, so the code was issued 700 ms after the request arrived.
    EXPECT_EQ(outbox[1]["at"], http::iso_utc(start + 700));
    // One count for each request, so the held one is not counted again when its handler runs.
    EXPECT_EQ(body_of(t.control("GET", "/counters"))["data"]["requests"]["POST /api/auth/send-email-otp"], 2);
    // A hold cannot be combined with a fixed status, and it cannot be negative.
    for (const char* bad : {R"({"path":"/a","delayBeforeMs":5,"status":500})", R"({"path":"/a","delayBeforeMs":-1})"})
        EXPECT_EQ(body_of(t.control("POST", "/faults", bad))["code"], 400) << bad;
}

TEST(Router, AnIdempotencyKeyCoversTheQuery)
{
    TestApp t;
    const std::string mira = t.sign_in("100001")["accessToken"];
    // User, key and body stay the same, so the query alone decides the outcome: repeating it
    // succeeds, changing it under the same key is a 409.
    auto submit = [&](const std::string& query)
    {
        return body_of(t.call_as(mira, "POST", "/api/me/app-review/claim?" + query, R"({"giftRecordId":"g1"})",
                                 {{"Idempotency-Key", "k"}}))["code"];
    };
    EXPECT_EQ(submit("appVersion=1.11.1"), 0);
    EXPECT_EQ(submit("appVersion=1.11.1"), 0);
    EXPECT_EQ(submit("appVersion=9.9.9"), 409);
}

} // namespace
} // namespace lurq::devserver::testing
