/*
 * Exercises the chat-card routes of one seeded group conversation end to end against an in-process
 * test app. Cards enter through a control call, signed-in users act on them over the ordinary API,
 * and the tests read the result back from the action answer, the state route or the message page.
 * The small helpers strip the envelope down to its data, so refusals such as read_only show up as
 * data too. The tests build their own app, so switches, posted cards and adopted suggestions do
 * not leak from one to the next.
 */
#include <gtest/gtest.h>

#include "test_support.hpp"

namespace lurq::devserver::testing
{
namespace
{

using nlohmann::json;

// Must stay above k_base: objects at namespace scope in one file are built top to bottom, and
// k_base concatenates this string.
const std::string k_conversation = "conv-group-1002";
const std::string k_base = "/api/im/conversations/" + k_conversation + "/cards";

// Drops the envelope's code and the HTTP status, so a test that expects an error status looks at
// the response itself.
json data_of(const http::Response& response)
{
    return body_of(response)["data"];
}

// Works on a copy because the caller's body is const, and writes conversationId last, so a value
// given by the caller would be replaced.
json post_fixture(TestApp& t, const json& body)
{
    json request = body;
    request["conversationId"] = k_conversation;
    return data_of(t.control("POST", "/im/cards/post", request.dump()));
}

// The caller supplies opId so that a test can repeat an operation or start a new one; the task id
// is fixed at 7000. The data is returned whether the action was carried out or refused.
json act(TestApp& t, const std::string& token, const std::string& message_id, const std::string& op_id, bool active)
{
    const json body = {{"type", "reminder.setStatus"},
                       {"args", {{"taskId", 7000}, {"status", active ? "ACTIVE" : "PAUSED"}}},
                       {"opId", op_id}};
    return data_of(t.call_as(token, "POST", k_base + "/" + message_id + "/actions", body.dump()));
}

TEST(ChatCards, StateFollowsActionsAndARepeatedOperationActsOnce)
{
    TestApp t;
    const std::string token = t.sign_in("100001")["accessToken"];
    const json posted = post_fixture(t, {{"fixture", "reminder"}, {"deferred", true}});
    const std::string id = posted["messageId"];
    const std::string op = "0f8fad5b-d9cb-469f-a165-70867728950e";

    const json first = act(t, token, id, op, false);
    ASSERT_EQ(first["ok"], true);
    EXPECT_EQ(first["attachedCard"]["data"]["on"], false);
    // A second attempt under the same id answers as the first did, even though it asks for the opposite.
    EXPECT_EQ(act(t, token, id, op, true), first);
    // Asks for one posted card and one id that does not exist. The unknown id is left out of the
    // answer instead of failing the call, hence one card for two ids. The card is still off, so
    // the repeated operation changed nothing behind its answer.
    const json state =
        data_of(t.call_as(token, "POST", k_base + "/state", json{{"messageIds", {id, "m-unknown"}}}.dump()));
    ASSERT_EQ(state["cards"].size(), 1u);
    EXPECT_EQ(state["cards"][0]["attachedCard"]["data"]["on"], false);
    // The same request for ACTIVE does take effect under a new operation id, which shows that the
    // id, not the content, held the earlier one back.
    EXPECT_EQ(act(t, token, id, "1f8fad5b-d9cb-469f-a165-70867728950e", true)["attachedCard"]["data"]["on"], true);
}

TEST(ChatCards, SwitchesAnswerDisabledAndReadOnly)
{
    TestApp t;
    const std::string token = t.sign_in("100001")["accessToken"];
    const std::string id = post_fixture(t, {{"fixture", "reminder"}})["messageId"];
    t.control("POST", "/im/cards/switches", json{{"conversationId", k_conversation}, {"readOnly", true}}.dump());
    // The refusal arrives as the data of the answer, so the whole object can be compared with a
    // single code.
    EXPECT_EQ(act(t, token, id, "2f8fad5b-d9cb-469f-a165-70867728950e", false), json({{"code", "read_only"}}));
    t.control("POST", "/im/cards/switches", json{{"conversationId", k_conversation}, {"disabled", true}}.dump());
    // Under the disabled switch even reading state is answered with a code, with no cards list
    // beside it.
    EXPECT_EQ(data_of(t.call_as(token, "POST", k_base + "/state", json{{"messageIds", {id}}}.dump())),
              json({{"code", "cards_disabled"}}));
}

TEST(ChatCards, EveryFixturePostsAsTheAgent)
{
    TestApp t;
    const std::string token = t.sign_in("100001")["accessToken"];
    // There are 13 names here and the page below asks for limit=13. Keep the two equal when adding
    // a fixture: a smaller limit would leave a card unchecked, a larger one could reach older
    // messages from other senders.
    for (const char* fixture :
         {"reminder", "reminder_list", "alarm", "app_record", "moment", "group_invite", "game_session",
          "outreach_feature", "outreach_choice", "reminder_recommend", "choice_list", "qian", "tarot"})
    {
        const json posted = post_fixture(t, {{"fixture", fixture}});
        ASSERT_TRUE(posted["messageId"].is_string()) << fixture;
    }
    const json page =
        data_of(t.call_as(token, "GET", "/api/im/conversations/" + k_conversation + "/messages?limit=13"));
    for (const auto& item : page["items"])
    {
        EXPECT_EQ(item["senderParticipantId"], k_conversation + ":ai");
        // Fixtures come out in two shapes: a message of type CARD, or another type with a card
        // attached to its display payload. The || stops at the first shape, so attachedCard is not
        // looked up in a CARD message.
        const bool card_message = item["messageType"] == "CARD";
        EXPECT_TRUE(card_message || item["displayPayload"]["attachedCard"]["schema"] == "lurq.card.v2") << item.dump();
    }
    EXPECT_EQ(
        t.control("POST", "/im/cards/post", json{{"conversationId", k_conversation}, {"fixture", "x"}}.dump()).status,
        400u);
}

// Adoption is remembered per member: Mira's second try still says adopted but firstAck turns
// false, while Theo's first try gets true.
TEST(ChatCards, ASuggestionIsTakenUpOncePerMember)
{
    TestApp t;
    const std::string mira = t.sign_in("100001")["accessToken"];
    const std::string theo = t.sign_in("100002")["accessToken"];
    const std::string adopt = "/api/im/conversations/" + k_conversation + "/reminder-recommendation/items/";
    // before any card offers it, the suggestion is unknown
    EXPECT_EQ(t.call_as(mira, "POST", adopt + "s1/adopt").status, 404u);
    const std::string id = post_fixture(t, {{"fixture", "reminder_recommend"}})["messageId"];
    EXPECT_EQ(data_of(t.call_as(mira, "POST", adopt + "s1/adopt")), json({{"adopted", true}, {"firstAck", true}}));
    EXPECT_EQ(data_of(t.call_as(mira, "POST", adopt + "s1/adopt")), json({{"adopted", true}, {"firstAck", false}}));
    EXPECT_EQ(data_of(t.call_as(theo, "POST", adopt + "s1/adopt"))["firstAck"], true);
    // Posting the card made s1 known, not every id; s2 stays a 404.
    EXPECT_EQ(t.call_as(mira, "POST", adopt + "s2/adopt").status, 404u);
    // the card message is no live card: its state is never read as one
    const json state = data_of(t.call_as(mira, "POST", k_base + "/state", json{{"messageIds", {id}}}.dump()));
    EXPECT_EQ(state["cards"].size(), 0u);
}

TEST(ChatCards, AGroupInvitationNamesTheGroupOfItsChat)
{
    TestApp t;
    const std::string token = t.sign_in("100001")["accessToken"];
    const json waiting =
        data_of(t.control("POST", "/groups/waiting", R"({"ownerUserNo":"100001","title":"Trail runners"})"));
    const json group =
        data_of(t.control("POST", "/groups/join", json{{"groupNo", waiting["groupNo"]}, {"userNo", "100002"}}.dump()));
    // The chat's id is taken from the join answer, because a waiting group has no conversation
    // yet.
    const std::string chat = group["conversationId"];
    // Posts an invitation and returns its card data. It reads back the newest message with limit=1
    // and checks that it is the one just posted, so nothing else may write to the conversation in
    // between. The return type is deduced by value, so the data outlives page.
    const auto invited = [&](const std::string& conversation)
    {
        const json posted = data_of(t.control(
            "POST", "/im/cards/post", json{{"conversationId", conversation}, {"fixture", "group_invite"}}.dump()));
        const json page =
            data_of(t.call_as(token, "GET", "/api/im/conversations/" + conversation + "/messages?limit=1"));
        EXPECT_EQ(page["items"][0]["messageId"], posted["messageId"]);
        return page["items"][0]["displayPayload"]["card"]["data"];
    };
    EXPECT_EQ(invited(chat)["groupNo"], waiting["groupNo"]);
    EXPECT_EQ(invited(chat)["title"], "Trail runners");
    // a seeded group island carries the number the groups calls give it
    const json groups = data_of(t.call_as(token, "GET", "/api/groups"));
    // groups[0] relies on the seeded group being listed ahead of the one created above.
    EXPECT_EQ(invited(k_conversation)["groupNo"], groups[0]["groupNo"]);

    // Closing comes after the invitations have been checked. The group stays readable by its
    // number, now with state CLOSED.
    ASSERT_EQ(body_of(t.control("POST", "/groups/close", json{{"groupNo", waiting["groupNo"]}}.dump()))["code"], 0);
    const json closed = data_of(t.call_as(token, "GET", "/api/groups/" + waiting["groupNo"].get<std::string>()));
    EXPECT_EQ(closed["state"], "CLOSED");
    EXPECT_EQ(t.control("POST", "/groups/close", R"({"groupNo":"nope"})").status, 404u);
}

} // namespace
} // namespace lurq::devserver::testing
