/*
 * Covers the control side of the dev server, the calls that tests use to bend its behaviour: fault
 * rules, launch settings, counters, reset, sample answers and ready-made sessions. The usual
 * pattern is to send a control call, then make an ordinary API call and compare its status,
 * envelope code or drop flag. The samples tests also guard against side effects by comparing
 * database totals and pushed frames before and after. Fault rules and settings live in the app, so
 * the tests, and the rows of some tables, start a new one.
 */
#include <gtest/gtest.h>

#include "im_support.hpp"
#include "test_support.hpp"

namespace lurq::devserver::testing
{
namespace
{

using nlohmann::json;

TEST(ControlFaults, RulesOverrideDelayDropAndRecover)
{
    struct Case
    {
        std::string name;
        json rule;
        // Expected for three requests in a row: status, code, dropped.
        std::vector<std::tuple<unsigned, int, bool>> answers;
    };
    // A status alone also becomes the envelope code (503 gives 503), while a code alone leaves the
    // HTTP status at 200. With times 2 the third request is normal again. The POST rule matches
    // the path but not the GET sent below, so it changes nothing. A dropped answer is still built
    // as a normal 200 with code 0 and is just marked, which is how the commit can precede the
    // loss.
    const Case cases[] = {
        {"status with its code",
         {{"path", "/api/launch"}, {"status", 503}},
         {{503, 503, false}, {503, 503, false}, {503, 503, false}}},
        {"business code on 200",
         {{"path", "/api/launch"}, {"code", 44001}, {"message", "nope"}, {"times", 2}},
         {{200, 44001, false}, {200, 44001, false}, {200, 0, false}}},
        {"prefix and method",
         {{"path", "/api/launch*"}, {"method", "POST"}, {"status", 500}},
         {{200, 0, false}, {200, 0, false}, {200, 0, false}}},
        {"drop after commit once",
         {{"path", "/api/launch"}, {"drop", true}, {"times", 1}},
         {{200, 0, true}, {200, 0, false}, {200, 0, false}}},
    };
    for (const auto& c : cases)
    {
        // A new app per row, because a rule without times would still be in force for the next
        // row.
        TestApp t;
        ASSERT_EQ(body_of(t.control("POST", "/faults", c.rule.dump()))["code"], 0) << c.name;
        for (size_t i = 0; i < c.answers.size(); ++i)
        {
            const auto [status, code, dropped] = c.answers[i];
            const auto response = t.call("GET", "/api/launch");
            EXPECT_EQ(response.status, status) << c.name << " #" << i;
            EXPECT_EQ(body_of(response)["code"], code) << c.name << " #" << i;
            EXPECT_EQ(response.drop, dropped) << c.name << " #" << i;
        }
    }
}

TEST(ControlFaults, ExtraEnvelopeFieldsAndBadRules)
{
    TestApp t;
    // The extra fields land at the top level of the envelope, next to code, and not under data.
    t.control("POST", "/faults",
              json{{"path", "/api/auth/send-email-otp"},
                   {"code", 429},
                   {"extra", {{"retryAfterSeconds", 45}, {"limitScope", "destination"}}}}
                  .dump());
    const json body = body_of(t.call("POST", "/api/auth/send-email-otp?email=mira%40lurq.test"));
    EXPECT_EQ(body["retryAfterSeconds"], 45);
    EXPECT_EQ(body["limitScope"], "destination");
    // The faulted request did not reach the mail step: nothing was put in the outbox.
    EXPECT_TRUE(body_of(t.control("GET", "/outbox"))["data"].empty());
    // In turn: no path, a path without its leading slash, zero repetitions, a status below 100,
    // and a delay given as text.
    for (const char* bad : {"{}", R"({"path":"api"})", R"({"path":"/a","times":0})", R"({"path":"/a","status":99})",
                            R"({"path":"/a","delayMs":"1"})"})
        EXPECT_EQ(body_of(t.control("POST", "/faults", bad))["code"], 400) << bad;
}

TEST(ControlLaunch, SettingsPerUserAndAnonymous)
{
    TestApp t;
    const std::string mira = t.sign_in("100001")["accessToken"];
    const std::string theo = t.sign_in("100002")["accessToken"];
    // A null userNo sets what signed-out callers get, and also what a user without settings of his
    // own falls back to, as Theo shows below.
    t.control("POST", "/launch/settings", R"({"userNo":null,"settings":{"splitLayoutConfig":{"enabled":false}}})");
    t.control("POST", "/launch/settings",
              R"({"userNo":"100001","settings":{"displayLocale":{"enabled":true,"mode":"ko"}}})");
    EXPECT_EQ(body_of(t.call("GET", "/api/launch/settings"))["data"],
              (json{{"splitLayoutConfig", {{"enabled", false}}}}));
    // The launch answer carries the same settings nested one level deeper, under its own settings
    // key.
    EXPECT_EQ(
        body_of(t.call_as(mira, "GET", "/api/launch?appVersion=1.11.1"))["data"]["settings"]["displayLocale"]["mode"],
        "ko");
    EXPECT_EQ(body_of(t.call_as(theo, "GET", "/api/launch/settings"))["data"],
              (json{{"splitLayoutConfig", {{"enabled", false}}}}));
    // A token that is not recognised is refused. It does not fall back to the anonymous settings.
    EXPECT_EQ(t.call_as("stale", "GET", "/api/launch/settings").status, 401u);
    EXPECT_EQ(body_of(t.control("POST", "/launch/settings", R"({"userNo":"999","settings":{}})"))["code"], 404);
    EXPECT_EQ(body_of(t.control("POST", "/launch/settings", R"({"settings":[]})"))["code"], 400);
}

TEST(ControlReset, CountersAndResetToTheSeed)
{
    TestApp t;
    const std::string token = t.sign_in("100001")["accessToken"];
    t.call_as(token, "GET", "/api/spaces");
    // Counters are keyed by method and path without the query, so this call and the one before it
    // add up to 2 under one key.
    t.call_as(token, "GET", "/api/spaces?x=1");
    t.call("POST", "/api/auth/send-email-otp?email=new%40lurq.test");
    EXPECT_EQ(body_of(t.control("GET", "/counters"))["data"]["requests"]["GET /api/spaces"], 2);
    // Left in place on purpose until the reset, so that the 401 further down can tell whether the
    // rule is gone.
    t.control("POST", "/faults", R"({"path":"/api/spaces","status":500})");
    EXPECT_EQ(body_of(t.control("POST", "/reset"))["code"], 0);
    EXPECT_TRUE(body_of(t.control("GET", "/counters"))["data"]["requests"].empty());
    EXPECT_TRUE(body_of(t.control("GET", "/outbox"))["data"].empty());
    // Shows two things at once: 401 instead of the rule's 500 means the fault was cleared, and the
    // token issued before the reset no longer counts as a session.
    EXPECT_EQ(t.call_as(token, "GET", "/api/spaces").status, 401u);
    const std::string again = t.sign_in("100001")["accessToken"];
    EXPECT_EQ(body_of(t.call_as(again, "GET", "/api/spaces"))["data"].size(), 3u);
}

TEST(ControlSamples, EveryReadPathAndTheMessagingWritesAnswerWithAnEnvelopeAndChangeNothing)
{
    TestApp t;
    // Takes a fingerprint of the stored messaging state in one row. The last column folds read,
    // cleared, hidden and notification marks of all participants into one total: a read mark
    // moving from 4 to 5 raises it by 1.
    const auto counts = [&]
    {
        return t.app->db().query("SELECT (SELECT COUNT(*) FROM messages) AS messages, (SELECT COUNT(*) FROM endpoints) "
                                 "AS endpoints, (SELECT COUNT(*) FROM reactions) AS reactions, (SELECT "
                                 "SUM(read_seq + cleared_before_seq + hidden + notify_version) FROM participants) AS "
                                 "marks")[0];
    };
    const json before = counts();
    // Attached before the samples are requested, since a push sent earlier would not be seen in
    // its frames.
    auto socket = attach_socket(t, "100001");
    const json samples = body_of(t.control("GET", "/samples"))["data"];
    // Keys are the method and the path template, with placeholders left in braces. The list mixes
    // reads with writes, because the writes are the ones that could leave traces.
    for (const char* route :
         {"GET /api/spaces", "POST /api/auth/verify-email-otp", "GET /api/im/conversations/{conversationId}/messages",
          "GET /api/im/conversations/{conversationId}/messages/around",
          "GET /api/im/conversations/{conversationId}/participants", "GET /api/im/reaction-types",
          "GET /api/attachment/oss/signature", "POST /api/im/messages/send", "POST /api/im/messages/sendBatch",
          "POST /api/im/messages/{messageId}/recall", "POST /api/im/messages/batch-pull",
          "PUT /api/im/conversations/{conversationId}/notification-settings",
          "POST /api/im/conversations/{conversationId}/hide"})
        EXPECT_TRUE(samples.contains(route)) << route;
    for (auto& [route, reply] : samples.items())
    {
        // Paths outside /api/ are skipped, as their samples are not held to the envelope format.
        if (route.find("/api/") == std::string::npos)
            continue;
        EXPECT_EQ(reply["code"], 0) << route << " " << reply.dump().substr(0, 300);
    }
    // An empty page would pass the code check above while showing nothing of what a message looks
    // like.
    EXPECT_FALSE(samples["GET /api/im/conversations/{conversationId}/messages"]["data"]["items"].empty());
    EXPECT_EQ(counts(), before);
    EXPECT_TRUE(socket->frames.empty()) << "samples push nothing";
    // Moves the app's clock on by 60 seconds, so work that a sample had put off until later would
    // run now and alter the totals.
    t.advance_ms(60'000);
    EXPECT_EQ(counts(), before) << "samples schedule nothing";
}

} // namespace
} // namespace lurq::devserver::testing

namespace lurq::devserver::testing
{
namespace
{

// The samples have to cope with a user who has hardly any data. The conversation is opened first,
// and then no sampled /api/ route may answer with an error for lack of something to show.
TEST(ControlSamples, AnswerForAUserWhoseOnlyConversationIsTheAgents)
{
    TestApp t;
    ImUser kai(t, "100004");
    kai.data("POST", "/api/im/big-octopus/conversation", nlohmann::json::object());
    const auto body = body_of(t.control("GET", "/samples?userNo=100004"));
    ASSERT_EQ(body["code"], 0) << body.dump().substr(0, 300);
    for (auto& [route, reply] : body["data"].items())
    {
        if (route.find("/api/") != std::string::npos)
            EXPECT_EQ(reply["code"], 0) << route << " " << reply.dump().substr(0, 300);
    }
}

TEST(ControlSession, TakesTheUserNumberAsText)
{
    struct Case
    {
        nlohmann::json user_no;
        int code;
    };
    // The type matters as well as the value: "100001" as text signs in, the bare number 100001 is
    // a 400 like null, and well-formed text that matches no user is a 404.
    const Case cases[] = {{"100001", 0}, {100001, 400}, {"999999", 404}, {nullptr, 400}};
    for (const auto& c : cases)
    {
        TestApp t;
        const auto body = body_of(t.control("POST", "/session", nlohmann::json{{"userNo", c.user_no}}.dump()));
        EXPECT_EQ(body["code"], c.code) << c.user_no.dump();
        if (c.code == 0)
            EXPECT_TRUE(body["data"]["accessToken"].is_string());
    }
}

} // namespace
} // namespace lurq::devserver::testing
