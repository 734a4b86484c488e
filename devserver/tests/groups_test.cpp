/*
 * Plays out unread counts, group membership and spaces against a TestApp built anew in each test.
 * ImUser requests act as one signed-in user, while t.control stages messages, waiting groups and
 * spaces from outside. Results are read back through the user API, and two tests also count events
 * on a socket attached before the change. The scenarios lean on seeded data, in which users 100001
 * to 100003 share the group behind k_book_club.
 */
#include <gtest/gtest.h>

#include "im_support.hpp"

namespace lurq::devserver::testing
{
namespace
{

using nlohmann::json;

// The seeded chat shown on the card of space 1002; the groups API addresses the same group as
// g1002.
const std::string k_book_club = "conv-group-1002";

// Scans the user's space list and returns just the collaborationGroup part of space 1002. A null
// result means the space is not listed, which the removal test takes as the sign that membership
// has ended.
json book_club_card(const ImUser& user)
{
    for (const auto& card : user.data("GET", "/api/spaces"))
    {
        // The card is const here, so operator[] cannot add a missing key: each listed card has to
        // carry spaceNo.
        if (card["spaceNo"] == "1002")
            return card["collaborationGroup"];
    }
    return nullptr;
}

// Keeps the order of the array, so comparing the result checks the ranking as well as who is in
// it.
std::vector<std::string> nicknames(const json& people)
{
    std::vector<std::string> names;
    for (const auto& person : people)
        names.push_back(person["nickname"]);
    return names;
}

TEST(UnreadSpeakers, NameWhoWroteTheUnreadMessagesLastSpeakerFirst)
{
    TestApp t;
    ImUser mira(t, "100001");
    ImUser theo(t, "100002");
    ImUser juno(t, "100003");
    // Reads up to 2^53 - 1, far past the last message, to start from zero unread. Messages sent
    // afterwards must still count, so the server cannot simply keep this number as the read
    // position.
    mira.data("POST", "/api/im/conversations/" + k_book_club + "/read",
              {{"participantId", mira.participant(k_book_club)}, {"readSeq", 9007199254740991}});
    EXPECT_EQ(book_club_card(mira)["unreadSpeakerCount"], 0);

    // Four messages arrive after the read but give two speakers: Mira's own and the agent's add
    // nobody. Theo wrote after Juno, so he comes first in the expected list.
    juno.send(k_book_club, "first", "s-1");
    theo.send(k_book_club, "second", "s-2");
    mira.send(k_book_club, "mine", "s-3");
    ASSERT_EQ(body_of(t.control(
                  "POST", "/im/insert",
                  json{{"conversationId", k_book_club}, {"sender", "ai"}, {"text", "the agent"}}.dump()))["code"],
              0);
    const json group = book_club_card(mira);
    EXPECT_EQ(nicknames(group["unreadSpeakers"]), (std::vector<std::string>{"Theo", "Juno"}));
    EXPECT_EQ(group["unreadSpeakerCount"], 2);
    EXPECT_EQ(group["unreadSpeakers"][0]["claimed"], true);
}

TEST(CollaborationGroups, CreationIsOffUntilSwitchedOnAndWaitingGroupsListWithoutChat)
{
    TestApp t;
    ImUser mira(t, "100001");
    // Compares the whole object, so an added or missing field fails here as well as a changed
    // value.
    EXPECT_EQ(mira.data("GET", "/api/groups/availability"), json({{"groupRecruitmentEnabled", false},
                                                                  {"enabled", false},
                                                                  {"admissionEnabled", true},
                                                                  {"aiAvailability", "READY"}}));
    ASSERT_EQ(body_of(t.control("POST", "/groups/availability", R"({"enabled":true})"))["code"], 0);
    EXPECT_EQ(mira.data("GET", "/api/groups/availability")["enabled"], true);

    // The control answer is kept because the list must later show the waiting group in exactly the
    // same form.
    const json waiting =
        body_of(t.control("POST", "/groups/waiting", R"({"ownerUserNo":"100001","title":"Trail runners"})"))["data"];
    // The index checks rely on order: the seeded active group comes first and the waiting one
    // after it.
    const json groups = mira.data("GET", "/api/groups");
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0]["state"], "ACTIVE");
    EXPECT_EQ(groups[0]["conversationId"], k_book_club);
    EXPECT_EQ(groups[0]["members"].size(), 3u);
    EXPECT_EQ(groups[1], waiting);
    EXPECT_EQ(groups[1]["state"], "WAITING");
    EXPECT_TRUE(groups[1]["conversationId"].is_null());
    EXPECT_TRUE(groups[1]["spaceNo"].is_null());
    ImUser theo(t, "100002");
    EXPECT_EQ(theo.data("GET", "/api/groups").size(), 1u) << "a waiting group is its owner's alone";

    ASSERT_EQ(body_of(t.control("POST", "/reset"))["code"], 0);
    // Signs in anew, so the check does not depend on whether Mira's session outlived the reset.
    ImUser again(t, "100001");
    EXPECT_EQ(again.data("GET", "/api/groups/availability")["enabled"], false);
}

TEST(SpaceControls, FoundsIslandsThatListForTheirMembers)
{
    TestApp t;
    ImUser mira(t, "100001");
    // Attached before the space is founded, as the events counted below must reach an open socket.
    auto socket = attach_socket(t, "100001");
    const json made = body_of(
        t.control("POST", "/spaces",
                  R"({"kind":"GROUP","title":"Hikers","userNos":["100001","100002"],"archivedFor":["100002"]})"));
    ASSERT_EQ(made["code"], 0) << made.dump();
    const std::string conversation = made["data"]["conversationId"];
    // One founding brings two of these events to Mira's socket.
    EXPECT_EQ(events_of(*socket, "CONVERSATION_CREATED").size(), 2u);
    bool listed = false;
    for (const auto& card : mira.data("GET", "/api/spaces"))
        listed = listed || card["group"]["conversationId"] == conversation;
    EXPECT_TRUE(listed);
    ImUser theo(t, "100002");
    for (const auto& card : theo.data("GET", "/api/spaces"))
        EXPECT_NE(card["group"]["conversationId"], conversation) << "archived for Theo";
    // Archiving hides the space from Theo's default list without taking it away. back() relies on
    // the new space being the last one listed.
    EXPECT_EQ(theo.data("GET", "/api/spaces?includeArchived=true").back()["archived"], true);
    EXPECT_EQ(body_of(t.control("POST", "/spaces", R"({"kind":"GROUP","userNos":["999"]})"))["code"], 400);
}

TEST(Groups, ASeededGroupsOwnerTakesMembersOutAndMembersLeaveThroughTheGroupsApi)
{
    TestApp t;
    ImUser mira(t, "100001");
    ImUser theo(t, "100002");
    ImUser juno(t, "100003");
    auto socket = attach_socket(t, "100001");
    // Theo is still a member at this point, so the 403 is about ownership. Once he has left, the
    // same group answers him with 404.
    EXPECT_EQ(theo.call("DELETE", "/api/groups/g1002/members/100003")["code"], 403) << "Theo owns nothing";
    mira.data("DELETE", "/api/groups/g1002/members/100003");
    EXPECT_TRUE(book_club_card(juno).is_null());
    EXPECT_EQ(mira.data("GET", "/api/groups/g1002")["members"].size(), 2u);
    theo.data("DELETE", "/api/groups/g1002/members/me");
    EXPECT_TRUE(book_club_card(theo).is_null());
    // Being taken out and leaving by oneself raise the same event: one for Juno and one for Theo.
    EXPECT_EQ(events_of(*socket, "PARTICIPANT_LEFT").size(), 2u);
    EXPECT_EQ(theo.call("DELETE", "/api/groups/g1002/members/me")["code"], 404);
    EXPECT_EQ(mira.call("PATCH", "/api/groups/g1002", {{"title", "x"}, {"revision", 1}})["code"], 403)
        << "its details stay fixed";
}

} // namespace
} // namespace lurq::devserver::testing
