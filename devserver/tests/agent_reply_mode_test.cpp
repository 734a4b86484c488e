/*
 * Checks the reply mode of an island's agent: who may change it, which values are accepted, and
 * how retries behave. put_mode sends the change and reply_mode_on_card reads the result back from
 * the user's list of spaces, so the tests compare the answer to the write with what members see
 * afterwards. Every test starts from a new TestApp in which the mode reads AUTO.
 */
#include <gtest/gtest.h>

#include "im_support.hpp"

namespace lurq::devserver::testing
{
namespace
{

using nlohmann::json;

// Returns the text "not listed" when the user has no card for the space, which matches no mode and
// so shows up clearly in a failed comparison.
json reply_mode_on_card(const ImUser& user, const std::string& space_no)
{
    for (const auto& card : user.data("GET", "/api/spaces?avatarScope=global"))
        if (card["spaceNo"] == space_no)
            return card["agent"]["replyMode"];
    return "not listed";
}

// An empty key sends no Idempotency-Key header at all, which is how most calls here go out.
http::Response put_mode(TestApp& t, const ImUser& user, const std::string& space_no, const json& body,
                        const std::string& key = {})
{
    std::vector<std::pair<std::string, std::string>> headers{{"Content-Type", "application/json"}};
    if (!key.empty())
        headers.emplace_back("Idempotency-Key", key);
    return t.call_as(user.token, "PUT", "/api/spaces/" + space_no + "/agent/reply-mode", body.dump(), headers);
}

TEST(AgentReplyMode, AMemberSwitchesTheModeForEveryoneOnTheIsland)
{
    TestApp t;
    ImUser mira(t, "100001");
    ImUser theo(t, "100002");
    EXPECT_EQ(reply_mode_on_card(mira, "1002"), "AUTO");
    // MENTION_ONLY comes twice so that going back to an earlier mode is covered as well as leaving
    // AUTO.
    for (const char* mode : {"MENTION_ONLY", "FREE", "MENTION_ONLY"})
    {
        const auto answer = put_mode(t, mira, "1002", {{"replyMode", mode}});
        EXPECT_EQ(answer.status, 200u) << mode;
        EXPECT_EQ(json::parse(answer.body)["data"]["replyMode"], mode);
        EXPECT_EQ(reply_mode_on_card(mira, "1002"), mode);
        // Theo made no change himself; reading his card shows that the mode belongs to the island
        // and not to the user who set it.
        EXPECT_EQ(reply_mode_on_card(theo, "1002"), mode);
    }
    // the other islands keep theirs
    EXPECT_EQ(reply_mode_on_card(mira, "1001"), "AUTO");
}

TEST(AgentReplyMode, RefusesOutsidersUnknownModesAndIslandsThatDoNotAllowIt)
{
    TestApp t;
    ImUser mira(t, "100001");
    struct Case
    {
        const char* name;
        std::string space_no;
        json body;
        unsigned status;
        int code;
    };
    // An island the user is not on and one that does not exist give the same 404. AUTO is refused
    // although it is the starting mode, so a change cannot return to it. The cross-region case has
    // HTTP status 403 but body code 43101, which is why both are compared.
    const Case cases[] = {
        {"an island I am not on", "1003", {{"replyMode", "FREE"}}, 404, 404},
        {"an island that does not exist", "9999", {{"replyMode", "FREE"}}, 404, 404},
        {"a cross-region island without the write", "1004", {{"replyMode", "FREE"}}, 403, 43101},
        {"an unknown mode", "1002", {{"replyMode", "AUTO"}}, 400, 400},
        {"a mode in the wrong case", "1002", {{"replyMode", "free"}}, 400, 400},
        {"no mode", "1002", json::object(), 400, 400},
        {"a mode that is not text", "1002", {{"replyMode", 1}}, 400, 400},
    };
    for (const auto& c : cases)
    {
        const auto answer = put_mode(t, mira, c.space_no, c.body);
        EXPECT_EQ(answer.status, c.status) << c.name;
        EXPECT_EQ(json::parse(answer.body)["code"], c.code) << c.name;
    }
    // None of the refused calls may have left a trace, so both islands still show the starting
    // mode.
    EXPECT_EQ(reply_mode_on_card(mira, "1002"), "AUTO");
    EXPECT_EQ(reply_mode_on_card(mira, "1004"), "AUTO");
}

TEST(AgentReplyMode, ACrossRegionRetryWithTheSameKeyIsOneChange)
{
    TestApp t;
    // Adds the write capability whose absence makes this island answer 403 in the test above;
    // without it no call here would get as far as the key.
    t.app->db().exec("UPDATE spaces SET capabilities = ? WHERE space_no = '1004'",
                     std::string(R"(["group_chat","text","agent_reply_mode","agent_reply_mode.write"])"));
    ImUser mira(t, "100001");
    // The second call repeats both key and body and must succeed like the first, as a client that
    // lost the answer would retry it.
    EXPECT_EQ(put_mode(t, mira, "1004", {{"replyMode", "MENTION_ONLY"}}, "k-1").status, 200u);
    EXPECT_EQ(put_mode(t, mira, "1004", {{"replyMode", "MENTION_ONLY"}}, "k-1").status, 200u);
    // the key belongs to the first change; another change under it is refused and changes nothing
    EXPECT_NE(put_mode(t, mira, "1004", {{"replyMode", "FREE"}}, "k-1").status, 200u);
    EXPECT_EQ(reply_mode_on_card(mira, "1004"), "MENTION_ONLY");
}

} // namespace
} // namespace lurq::devserver::testing
