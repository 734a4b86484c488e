/*
 * Checks what changes around messages after they are sent: read marks, recalls, personal deletes,
 * reactions, membership, notification settings and the island list. A change is made over HTTP or
 * a control route and then looked for in its reply, in a later read and in the events on attached
 * sockets. The sockets also show who must not be told: what a user changes for themselves reaches
 * that user's sockets and not those of other members. Sockets are attached before the change under
 * test, since they do not see earlier events.
 */
#include <gtest/gtest.h>

#include "im_support.hpp"

namespace lurq::devserver::testing
{
namespace
{

using nlohmann::json;

const std::string k_book_club = "conv-group-1002";

TEST(ImState, ReadMarksAreClampedToWhatExists)
{
    TestApp t;
    ImUser mira(t, "100001");
    ImUser theo(t, "100002");
    const std::string read = "/api/im/conversations/" + k_book_club + "/read";
    // The seeded group must start with unread messages, or the drop to 0 below would prove
    // nothing.
    EXPECT_GT(mira.unread(k_book_club), 0);
    // "Mark all read" sends the largest safe integer; it must not cover messages that come later.
    EXPECT_EQ(
        mira.data("POST", read,
                  {{"participantId", mira.participant(k_book_club)}, {"readSeq", 9007199254740991}})["readSeq"],
        mira.data("GET", "/api/im/conversations/" + k_book_club + "/messages?limit=1")["items"][0]["conversationSeq"]);
    EXPECT_EQ(mira.unread(k_book_club), 0);
    theo.send(k_book_club, "new one", "n-1");
    // This is where the clamp matters: had the huge number been stored as it came, Theo's new
    // message would already count as read.
    EXPECT_EQ(mira.unread(k_book_club), 1);
    mira.send(k_book_club, "my own", "n-2");
    EXPECT_EQ(mira.unread(k_book_club), 1) << "own messages are not unread";
    // Asking for 3 is not an error. The reply carries the mark that stays in force, which is
    // already higher.
    const int64_t before =
        mira.data("POST", read, {{"participantId", mira.participant(k_book_club)}, {"readSeq", 3}})["readSeq"];
    EXPECT_GT(before, 3) << "a read mark never goes back";
    struct Case
    {
        json body;
        int code;
    };
    // Another member's participant is a matter of rights and gives 403; the rest are malformed
    // values and give 400. 9007199254740992 is 2^53, one more than the value accepted above, and
    // "5" is not converted to a number.
    const Case bad[] = {{{{"participantId", theo.participant(k_book_club)}, {"readSeq", 1}}, 403},
                        {{{"participantId", mira.participant(k_book_club)}, {"readSeq", -1}}, 400},
                        {{{"participantId", mira.participant(k_book_club)}, {"readSeq", 9007199254740992}}, 400},
                        {{{"participantId", mira.participant(k_book_club)}, {"readSeq", "5"}}, 400}};
    for (const auto& c : bad)
        EXPECT_EQ(mira.call("POST", read, c.body)["code"], c.code) << c.body.dump();
}

TEST(ImState, RecallWorksOnlyForTheSenderInsideTheWindow)
{
    struct Case
    {
        std::string name;
        int64_t age_ms;
        // Left empty, the server keeps its default window, which the first three cases place at
        // 120 s or just above: 120'000 ms still passes and 121'000 does not.
        std::optional<int64_t> window_ms;
        bool by_sender;
        unsigned status;
        int code;
    };
    const Case cases[] = {
        {"100 s old", 100'000, std::nullopt, true, 200, 0},
        {"exactly at the window", 120'000, std::nullopt, true, 200, 0},
        {"121 s old", 121'000, std::nullopt, true, 400, 43001},
        {"100 s old with a 60 s window", 100'000, 60'000, true, 400, 43001},
        {"someone else's", 10'000, std::nullopt, false, 403, 403},
    };
    for (const auto& c : cases)
    {
        TestApp t;
        ImUser mira(t, "100001");
        ImUser theo(t, "100002");
        if (c.window_ms)
            t.control("POST", "/im/config", json{{"recallWindowMs", *c.window_ms}}.dump());
        // The message is inserted with a receive time in the past, counted from the app's own
        // clock, so no waiting is needed. The case exactly at the window relies on that clock
        // standing still until the recall.
        const json inserted = body_of(t.control("POST", "/im/insert",
                                                json{{"conversationId", k_book_club},
                                                     {"sender", "100001"},
                                                     {"text", "oops"},
                                                     {"receivedAt", t.app->now_ms() - c.age_ms}}
                                                    .dump()))["data"];
        const json quote = theo.text_body(k_book_club, "quoting", "q-1");
        json quoting = quote;
        // The quoting message is stored before the recall, so the check at the end shows that a
        // recall also changes quotes that already exist.
        quoting["quotedMessageId"] = inserted["messageId"];
        theo.data("POST", "/api/im/messages/send", quoting);
        auto socket = attach_socket(t, "100002");
        const ImUser& who = c.by_sender ? mira : theo;
        const auto response =
            t.call_as(who.token, "POST", "/api/im/messages/" + inserted["messageId"].get<std::string>() + "/recall",
                      json{{"operatorEndpointId", who.endpoint}}.dump());
        EXPECT_EQ(response.status, c.status) << c.name;
        const json reply = body_of(response);
        EXPECT_EQ(reply["code"], c.code) << c.name;
        // A refused recall must leave no trace on the sockets, and its reply has no message to
        // look at.
        if (c.code != 0)
        {
            EXPECT_TRUE(events_of(*socket, "MESSAGE_RECALLED").empty()) << c.name;
            continue;
        }
        EXPECT_EQ(reply["data"]["displayStatus"], "RECALLED");
        // A recall counts as a change of the message, so its version goes from 1 to 2, while the
        // content is gone for its own sender too.
        EXPECT_EQ(reply["data"]["currentVersion"], 2);
        EXPECT_TRUE(reply["data"]["displayPayload"].is_null());
        EXPECT_EQ(events_of(*socket, "MESSAGE_RECALLED").size(), 1u);
        // The quoting message was sent last, so a page of one returns it.
        const json latest = theo.data("GET", "/api/im/conversations/" + k_book_club + "/messages?limit=1")["items"][0];
        EXPECT_EQ(latest["quotedMessage"]["quoteState"], "RECALLED") << c.name;
        // The quote must not carry the preview any more, or the recalled text could still be read
        // there.
        EXPECT_FALSE(latest["quotedMessage"].contains("contentPreview")) << c.name;
    }
}

TEST(ImState, DeleteAndClearForMeTellOnlyThatUser)
{
    TestApp t;
    ImUser mira(t, "100001");
    auto mine = attach_socket(t, "100001");
    auto theirs = attach_socket(t, "100002");
    const json newest = mira.data("GET", "/api/im/conversations/" + k_book_club + "/messages?limit=2")["items"];
    // Two real ids are mixed with two that match no message. The unknown ones are left out of the
    // reply without failing the request.
    const json deleted = mira.data("POST", "/api/im/messages/delete-for-me",
                                   {{"conversationId", k_book_club},
                                    {"messageIds", {newest[0]["messageId"], newest[1]["messageId"], "m999999", "x"}},
                                    {"operatorEndpointId", mira.endpoint}})["deletedMessageIds"];
    EXPECT_EQ(deleted, (json{newest[0]["messageId"], newest[1]["messageId"]}));
    const auto told = events_of(*mine, "MESSAGE_DELETED");
    // One event covers the whole request, with both ids in it, rather than one event for each
    // message.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0]["payload"]["kind"], "DELETE_FOR_ME");
    EXPECT_EQ(told[0]["payload"]["messageIds"], deleted);
    const json cleared = mira.data("POST", "/api/im/conversations/" + k_book_club + "/clear-for-me",
                                   {{"operatorEndpointId", mira.endpoint}});
    // Clearing uses the same event type as deleting, so clients must look at the kind. The newest
    // event is taken because the one from the delete is still in the list.
    EXPECT_EQ(events_of(*mine, "MESSAGE_DELETED").back()["payload"]["kind"], "CLEAR_FOR_ME");
    EXPECT_EQ(events_of(*mine, "MESSAGE_DELETED").back()["payload"]["clearedBeforeSeq"], cleared["clearedBeforeSeq"]);
    EXPECT_TRUE(theirs->frames.empty());
    EXPECT_EQ(mira.unread(k_book_club), 0);

    // 101 ids are too many for one request, which is refused as a whole.
    json many = json::array();
    for (int i = 0; i < 101; ++i)
        many.push_back("m" + std::to_string(i + 1));
    EXPECT_EQ(
        mira.call(
            "POST", "/api/im/messages/delete-for-me",
            {{"conversationId", k_book_club}, {"messageIds", many}, {"operatorEndpointId", mira.endpoint}})["code"],
        400);
    // The operator's endpoint has to belong to the caller, so the unknown ep-x is refused.
    EXPECT_EQ(
        mira.call("POST", "/api/im/messages/delete-for-me",
                  {{"conversationId", k_book_club}, {"messageIds", {"m1"}}, {"operatorEndpointId", "ep-x"}})["code"],
        400);
}

TEST(ImState, ReactionsAddAndRemoveOncePerPerson)
{
    TestApp t;
    ImUser mira(t, "100001");
    auto theo = attach_socket(t, "100002");
    const std::string id = mira.send(k_book_club, "react to me", "r-1")["data"]["messageId"];
    const std::string base = "/api/im/messages/" + id + "/reactions/";
    struct Case
    {
        std::string action;
        std::string type;
        int code;
        bool changed;
        int64_t count;
        int64_t version;
    };
    // The rows run in order on one message and build on each other. The count is that of heart
    // alone, so adding party keeps it at 1, while the version covers all reactions and goes to 2.
    // Repeating an add or a remove succeeds with changed set to false and leaves the version as it
    // was.
    const Case cases[] = {
        {"add", "heart", 0, true, 1, 1},     {"add", "heart", 0, false, 1, 1},
        {"add", "party", 0, true, 1, 2},     {"remove", "heart", 0, true, 0, 3},
        {"remove", "heart", 0, false, 0, 3}, {"add", "no_such_type", 400, false, 0, 3},
    };
    size_t pushes = 0;
    for (const auto& c : cases)
    {
        const json reply = mira.call("POST", base + c.action, {{"reactionTypeId", c.type}});
        EXPECT_EQ(reply["code"], c.code) << c.action << " " << c.type;
        if (c.code != 0)
            continue;
        EXPECT_EQ(reply["data"]["changed"], c.changed) << c.action << " " << c.type;
        const json& message = reply["data"]["message"];
        EXPECT_EQ(message["reactionVersion"], c.version) << c.action << " " << c.type;
        // Starts at 0 because a reaction nobody holds any more is missing from the list, as after
        // heart is removed.
        int64_t count = 0;
        for (const auto& reaction : message["reactions"])
        {
            if (reaction["reactionTypeId"] == "heart")
                count = reaction["count"];
        }
        EXPECT_EQ(count, c.count) << c.action << " " << c.type;
        // A bool adds 0 or 1, so pushes grows only on a real change. Comparing the total after
        // each row shows that repeats push nothing.
        pushes += c.changed;
        EXPECT_EQ(events_of(*theo, "MESSAGE_REACTIONS_UPDATED").size(), pushes);
    }
    const json wave = mira.data("GET", "/api/im/conversations/" + k_book_club + "/messages?limit=1")["items"][0];
    ASSERT_EQ(wave["reactions"].size(), 1u);
    EXPECT_EQ(wave["reactions"][0]["participants"][0]["displayName"], "Mira");
    EXPECT_EQ(wave["reactions"][0]["assetUrl"], "http://127.0.0.1:8787/assets/reactions/party.png");
    const auto art = t.call("GET", "/assets/reactions/party.png");
    EXPECT_EQ(art.status, 200u);
    // The PNG signature has these letters in its second to fourth bytes, so this tells a real
    // picture from an error page.
    EXPECT_EQ(art.body.substr(1, 3), "PNG");
}

TEST(ImState, ARemovedMemberLosesTheIslandAndGets43101)
{
    TestApp t;
    ImUser juno(t, "100003");
    auto mira = attach_socket(t, "100001");
    auto juno_socket = attach_socket(t, "100003");
    ASSERT_EQ(body_of(t.control("POST", "/im/members/remove", R"({"spaceNo":"1002","userNo":"100003"})"))["code"], 0);
    for (const auto& card : juno.data("GET", "/api/spaces"))
        EXPECT_NE(card["spaceNo"], "1002");
    // Leaving the island closes both the group and the member's private AI chat there.
    for (const auto& [method, target] : std::vector<std::pair<std::string, std::string>>{
             {"GET", "/api/im/conversations/conv-group-1002/messages"},
             {"GET", "/api/im/conversations/conv-ai-1002-100003/messages"}})
    {
        const auto response = t.call_as(juno.token, method, target);
        EXPECT_EQ(response.status, 403u) << target;
        EXPECT_EQ(body_of(response)["code"], 43101) << target;
    }
    // A former member gets 43101, whereas someone who was never in a group gets a plain 403 when
    // sending to it.
    EXPECT_EQ(juno.send(k_book_club, "still here?", "x")["code"], 43101);
    EXPECT_EQ(events_of(*mira, "PARTICIPANT_LEFT").size(), 1u);
    EXPECT_EQ(events_of(*juno_socket, "PARTICIPANT_LEFT").size(), 1u);
    // The group also gets a system message about the departure. Juno is told that she left but
    // does not receive that message, as she is no longer a member when it goes out.
    EXPECT_EQ(events_of(*mira, "MESSAGE_ACCEPTED").back()["payload"]["message"]["messageType"], "SYSTEM_EVENT");
    EXPECT_EQ(events_of(*juno_socket, "MESSAGE_ACCEPTED").size(), 0u);

    ASSERT_EQ(body_of(t.control("POST", "/im/members/add", R"({"spaceNo":"1002","userNo":"100003"})"))["code"], 0);
    // Two events, in line with the two conversations that were closed to her above: coming back
    // opens both the group and the AI chat.
    EXPECT_EQ(events_of(*juno_socket, "CONVERSATION_CREATED").size(), 2u);
    EXPECT_EQ(events_of(*mira, "PARTICIPANT_ADDED").size(), 1u);
    EXPECT_EQ(juno.unread(k_book_club), 0) << "what was said meanwhile counts as read";
    EXPECT_EQ(juno.send(k_book_club, "back again", "y")["code"], 0);
}

TEST(ImState, NotificationSettingsCarryAVersion)
{
    TestApp t;
    ImUser mira(t, "100001");
    auto socket = attach_socket(t, "100001");
    auto theo = attach_socket(t, "100002");
    const std::string base = "/api/im/conversations/" + k_book_club + "/notification-settings";
    EXPECT_EQ(mira.data("GET", base)["notificationSettings"]["version"], 0);
    // The version works as a lock: the change is accepted because 0 is what is stored, and it
    // moves the version to 1.
    const json changed = mira.data("PUT", base, {{"level", "NONE"}, {"muteUntil", nullptr}, {"expectedVersion", 0}});
    EXPECT_EQ(changed["notificationSettings"],
              (json{{"level", "NONE"}, {"muteUntil", nullptr}, {"version", 1}, {"canUpdate", true}}));
    const auto pushed = events_of(*socket, "PARTICIPANT_NOTIFICATION_SETTINGS_UPDATED");
    ASSERT_EQ(pushed.size(), 1u);
    // The push carries the same content as the reply, so the user's other devices can take it over
    // without asking again.
    EXPECT_EQ(pushed[0]["payload"], changed);
    EXPECT_TRUE(theo->frames.empty());
    // The second writer still believes in version 0 and gets 409. The answer includes the stored
    // settings, so the client can show them and try again with version 1.
    const json stale = mira.call("PUT", base, {{"level", "ALL"}, {"expectedVersion", 0}});
    EXPECT_EQ(stale["code"], 409);
    EXPECT_EQ(stale["data"]["notificationSettings"]["version"], 1);
    // An unknown level, a mute time that is not a time, and a body without a level.
    for (const json& bad : {json{{"level", "LOUD"}}, json{{"level", "ALL"}, {"muteUntil", "tomorrow"}}, json::object()})
        EXPECT_EQ(mira.call("PUT", base, bad)["code"], 400) << bad.dump();
    for (const auto& card : mira.data("GET", "/api/spaces"))
    {
        if (card["spaceNo"] == "1002")
        {
            EXPECT_EQ(card["group"]["notificationSettings"]["level"], "NONE");
        }
    }
}

TEST(ImState, SeedsSettingsThatCannotBeChangedAndALevelBetweenAllAndNone)
{
    TestApp t;
    ImUser theo(t, "100002");
    ImUser juno(t, "100003");
    const std::string base = "/api/im/conversations/conv-group-1003/notification-settings";
    struct Case
    {
        // A reference, so the users must be declared before the table and live as long as it does.
        const ImUser& user;
        json settings;
        int put_code;
    };
    const Case cases[] = {
        {theo, {{"level", "ALL"}, {"muteUntil", nullptr}, {"version", 0}, {"canUpdate", false}}, 403},
        {juno, {{"level", "MENTION"}, {"muteUntil", nullptr}, {"version", 0}, {"canUpdate", true}}, 0},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.user.data("GET", base)["notificationSettings"], c.settings) << c.user.user_no;
        // Stays null if the island is not listed, so a missing card fails the comparison instead
        // of slipping through.
        json listed;
        for (const auto& card : c.user.data("GET", "/api/spaces"))
            if (card["spaceNo"] == "1003")
                listed = card["group"]["notificationSettings"];
        EXPECT_EQ(listed, c.settings) << c.user.user_no;
        // The expected version is the right one for both users, so Theo's 403 comes from canUpdate
        // and not from a stale version.
        const json put = c.user.call("PUT", base, {{"level", "NONE"}, {"expectedVersion", 0}});
        EXPECT_EQ(put["code"], c.put_code) << c.user.user_no;
    }
    // the refused change leaves what was stored
    EXPECT_EQ(theo.data("GET", base)["notificationSettings"]["level"], "ALL");
}

TEST(ImState, TheIslandListHonoursHiddenChatsAndArchivedIslands)
{
    TestApp t;
    ImUser mira(t, "100001");
    // Asks for the list again on every call, so each check sees the latest state. An island that
    // is not listed comes back as null, which the archive check relies on.
    auto card_of = [&](const std::string& query, const std::string& space)
    {
        for (const auto& card : mira.data("GET", "/api/spaces" + query))
        {
            if (card["spaceNo"] == space)
                return card;
        }
        return json();
    };
    mira.data("POST", "/api/im/conversations/conv-ai-1002-100001/hide", json::object());
    EXPECT_TRUE(card_of("", "1002")["directAi"].is_null());
    EXPECT_EQ(card_of("?includeHiddenDirectAi=true", "1002")["directAi"]["conversationId"], "conv-ai-1002-100001");
    mira.data("POST", "/api/im/conversations/conv-ai-1002-100001/unhide", json::object());
    EXPECT_FALSE(card_of("", "1002")["directAi"].is_null());
    // Only the private AI chat can be hidden; the same request for a group is refused.
    EXPECT_EQ(mira.call("POST", "/api/im/conversations/conv-group-1002/hide", json::object())["code"], 400);

    // Archiving is set directly in the database, on Mira's own membership row. The island then
    // leaves her default list and returns only when archived ones are asked for.
    t.app->db().exec("UPDATE space_members SET archived = 1 WHERE space_no = '1001' AND user_no = '100001'");
    EXPECT_TRUE(card_of("", "1001").is_null());
    EXPECT_EQ(card_of("?includeArchived=true", "1001")["archived"], true);

    // The cross-region island says what it supports in capabilities. An ordinary island has no
    // such field at all, so clients must handle its absence.
    const json cross = card_of("", "1004");
    EXPECT_EQ(cross["remote"], true);
    EXPECT_EQ(cross["reachable"], true);
    EXPECT_TRUE(cross["capabilities"].is_array());
    EXPECT_FALSE(card_of("", "1002").contains("capabilities"));
    const json club = card_of("", "1002")["group"];
    EXPECT_EQ(club["unreadCount"], 4); // of the last six, two are her own
    EXPECT_TRUE(club["lastMessagePreview"].is_string());
    EXPECT_TRUE(club["lastMessageSeq"].is_number());
}

} // namespace
} // namespace lurq::devserver::testing
