/*
 * Walks a collaboration group through its life: a proposal for an idea, creation from the
 * suggestions kept, editing, inviting, joining, and leaving or removal. Creation is behind an
 * option, so most tests start the app with groups_on() and build their group with create_group().
 * A group begins as WAITING with its owner alone and becomes ACTIVE, with a conversation and an
 * island, when a second person comes in. Edits and membership changes raise its revision, which a
 * PATCH must quote. Several tests attach a socket first, to check what members hear.
 */
#include <gtest/gtest.h>

#include "im_support.hpp"

namespace lurq::devserver::testing
{
namespace
{

using nlohmann::json;

// Creation is off by default, as the first test shows with its 403, so this option has to be set
// before the app is built.
app::Options groups_on()
{
    app::Options options;
    options.collaboration_groups = true;
    return options;
}

/// A group Mira made through the wizard: her proposal for the idea, then create with the kept suggestion ids.
json create_group(const ImUser& owner, const std::string& request_key, std::vector<std::string> kept = {})
{
    // The proposal has to come first: create refers to it by proposalId and picks from its
    // suggestion ids.
    const json proposal = owner.data(
        "POST", "/api/groups/setup-proposal",
        {{"intent", "Old classmates who want to hike again"}, {"locale", "en-US"}, {"setupProtocolVersion", 2}});
    // An empty list stands for keeping everything that was suggested, so a caller cannot use it to
    // ask for a group with no suggestions.
    if (kept.empty())
    {
        for (const auto& item : proposal["proposal"]["capabilities"])
            kept.push_back(item["id"]);
    }
    return owner.data("POST", "/api/groups",
                      {{"requestKey", request_key},
                       {"title", "Hikers"},
                       {"setupProtocolVersion", 2},
                       {"proposalId", proposal["proposalId"]},
                       {"retainedItemIds", kept}});
}

std::string group_path(const json& group)
{
    return "/api/groups/" + group["groupNo"].get<std::string>();
}

TEST(GroupWizard, TheLaunchSwitchTurnsCreationOnAndProposalsCarryIdsUnlessToldOtherwise)
{
    TestApp off;
    ImUser someone(off, "100001");
    EXPECT_EQ(someone.call("POST", "/api/groups/setup-proposal", {{"intent", "x"}, {"locale", "en-US"}})["code"], 403);

    TestApp t(groups_on());
    ImUser mira(t, "100001");
    EXPECT_EQ(mira.data("GET", "/api/groups/availability")["enabled"], true);
    const json proposal = mira.data("POST", "/api/groups/setup-proposal", {{"intent", "Book swaps"}, {"locale", "en"}});
    EXPECT_EQ(proposal["availability"], "READY");
    // The request named no protocol version, and the answer still reports 2.
    EXPECT_EQ(proposal["setupProtocolVersion"], 2);
    EXPECT_EQ(proposal["proposal"]["theme"], "Book swaps");
    for (const auto& item : proposal["proposal"]["capabilities"])
        EXPECT_TRUE(item.contains("id"));
    // An intent of nothing but spaces counts as missing.
    EXPECT_EQ(mira.call("POST", "/api/groups/setup-proposal", {{"intent", "  "}, {"locale", "en"}})["code"], 400);

    // Switches the app to proposals with a missing id, so that clients can be tried against a
    // malformed answer. The last suggestion is the one checked for it.
    ASSERT_EQ(body_of(t.control("POST", "/groups/proposals", R"({"withoutIds":true})"))["code"], 0);
    const json broken = mira.data("POST", "/api/groups/setup-proposal", {{"intent", "Book swaps"}, {"locale", "en"}});
    EXPECT_FALSE(broken["proposal"]["capabilities"].back().contains("id"));
}

TEST(GroupWizard, CreateIsIdempotentOnTheRequestKeyAndKeepsOnlyTheRetainedSuggestions)
{
    TestApp t(groups_on());
    ImUser mira(t, "100001");
    const json first = create_group(mira, "key-1", {"plan-notebook"});
    EXPECT_EQ(first["state"], "WAITING");
    EXPECT_TRUE(first["conversationId"].is_null());
    EXPECT_EQ(first["members"].size(), 1u);
    // The plan travels as JSON text inside a string field, so it is parsed a second time before
    // its items can be read.
    const json plan = json::parse(first["plan"].get<std::string>());
    ASSERT_EQ(plan["items"].size(), 1u);
    EXPECT_EQ(plan["items"][0]["skills"], json({"notebook", "photos"}));
    EXPECT_EQ(plan["narrative"]["understanding"],
              "Friends who want to stay in touch: Old classmates who want to hike again");

    // This call fetches a new proposal and keeps all its suggestions, unlike the first. It still
    // gets the first group back, so the request key alone decides.
    EXPECT_EQ(create_group(mira, "key-1")["groupNo"], first["groupNo"]) << "a retried create answers the same group";
    EXPECT_NE(create_group(mira, "key-2")["groupNo"], first["groupNo"]);
    // A duplicate from the retried create would make this 4.
    EXPECT_EQ(mira.data("GET", "/api/groups").size(), 3u) << "Book club and the two new groups";
    ImUser theo(t, "100002");
    EXPECT_EQ(theo.call("GET", group_path(first))["code"], 404) << "not a member yet";
}

TEST(GroupWizard, PatchNeedsTheCurrentRevisionAndInvitesKeepTheirTokenUntilRegenerated)
{
    TestApp t(groups_on());
    ImUser mira(t, "100001");
    const json group = create_group(mira, "key-1");
    const json renamed =
        mira.data("PATCH", group_path(group),
                  {{"title", "Trail club"}, {"revision", group["revision"]}, {"setupProtocolVersion", 2}});
    EXPECT_EQ(renamed["title"], "Trail club");
    EXPECT_EQ(renamed["revision"], group["revision"].get<int>() + 1);
    // Quotes the revision from before the rename, as a client with an old copy would. The 409
    // keeps its title from overwriting the newer one, which the next read confirms.
    const json stale = mira.call("PATCH", group_path(group), {{"title", "Late"}, {"revision", group["revision"]}});
    EXPECT_EQ(stale["code"], 409);
    EXPECT_EQ(mira.data("GET", group_path(group))["title"], "Trail club");
    // A title of 121 characters is rejected as bad input with 400, as distinct from the 409 for a
    // stale revision.
    EXPECT_EQ(mira.call("PATCH", group_path(group), {{"title", std::string(121, 'a')}, {"revision", 2}})["code"], 400);

    const json invite = mira.data("POST", group_path(group) + "/invite?regenerate=false");
    // With regenerate=false the existing token is handed out again, so links already sent keep
    // matching; true replaces it.
    EXPECT_EQ(mira.data("POST", group_path(group) + "/invite?regenerate=false")["token"], invite["token"]);
    const json fresh = mira.data("POST", group_path(group) + "/invite?regenerate=true");
    EXPECT_NE(fresh["token"], invite["token"]);
    EXPECT_EQ(fresh["url"], "https://lurq.test/g/" + fresh["token"].get<std::string>());
}

TEST(GroupWizard, AFriendJoiningOpensTheGroupWithItsIslandAndConversations)
{
    TestApp t(groups_on());
    ImUser mira(t, "100001");
    // Attached before the friend joins, since the conversation events are pushed at that moment.
    auto socket = attach_socket(t, "100001");
    const json group = create_group(mira, "key-1");
    const json joined =
        body_of(t.control("POST", "/groups/join", json{{"groupNo", group["groupNo"]}, {"userNo", "100002"}}.dump()));
    ASSERT_EQ(joined["code"], 0) << joined.dump();
    const json active = mira.data("GET", group_path(group));
    EXPECT_EQ(active["state"], "ACTIVE");
    EXPECT_EQ(active["members"].size(), 2u);
    // One join raises the revision by one, counted from the group as it was created.
    EXPECT_EQ(active["revision"], group["revision"].get<int>() + 1);
    const std::string conversation = active["conversationId"];
    EXPECT_EQ(events_of(*socket, "CONVERSATION_CREATED").size(), 2u) << "the group chat and Mira's private chat";

    // Stays null if no space carries the conversation, and the is_object check below then stops
    // the test before its fields are read.
    json card;
    for (const auto& each : mira.data("GET", "/api/spaces"))
    {
        if (each["group"]["conversationId"] == conversation)
            card = each;
    }
    ASSERT_TRUE(card.is_object());
    EXPECT_EQ(card["collaborationGroup"]["groupNo"], group["groupNo"]);
    EXPECT_EQ(card["group"]["title"], "Hikers");
    ImUser theo(t, "100002");
    EXPECT_EQ(theo.data("GET", group_path(group))["conversationId"], conversation);
}

TEST(GroupWizard, MembersStopAtTheLimitAndOnlyFriendsAreAdded)
{
    TestApp t(groups_on());
    ImUser mira(t, "100001");
    const json group = create_group(mira, "key-1");
    EXPECT_EQ(mira.call("POST", group_path(group) + "/members", {{"userNos", {"100005"}}})["code"], 403)
        << "Noa is no friend of Mira";
    // 100002 is named twice and counts once: Mira plus two friends makes 3.
    const json added = mira.data("POST", group_path(group) + "/members", {{"userNos", {"100002", "100003", "100002"}}});
    EXPECT_EQ(added["members"].size(), 3u);
    EXPECT_EQ(added["state"], "ACTIVE");
    const auto join = [&](const char* user) {
        return body_of(t.control("POST", "/groups/join", json{{"groupNo", group["groupNo"]}, {"userNo", user}}.dump()));
    };
    // The fourth member still fits and the fifth is refused, so the limit is four. 100005, whom
    // Mira could not add as a non-friend, gets as far as group_full here: joining does not ask for
    // that friendship.
    ASSERT_EQ(join("100004")["code"], 0);
    const json full = join("100005");
    EXPECT_EQ(full["code"], 400);
    EXPECT_EQ(full["message"], "group_full");

    ImUser theo(t, "100002");
    theo.data("DELETE", group_path(group) + "/members/me");
    // Four members less Theo leaves three.
    EXPECT_EQ(mira.data("GET", group_path(group))["members"].size(), 3u);
    EXPECT_EQ(theo.call("GET", group_path(group))["code"], 404);
    // Theo is now an outsider and gets 404 where a member without the right would get 403.
    EXPECT_EQ(theo.call("DELETE", group_path(group) + "/members/100003")["code"], 404);
}

TEST(GroupWizard, OnlyTheOwnerRemovesMembersAndLeavingOrRemovalIsHeardLikeAnyIslandDeparture)
{
    TestApp t(groups_on());
    ImUser mira(t, "100001");
    ImUser theo(t, "100002");
    ImUser kai(t, "100003");
    const json group = create_group(mira, "key-1");
    mira.data("POST", group_path(group) + "/members", {{"userNos", {"100002", "100003"}}});
    // Both sockets stay attached to the end and collect frames, so the later event counts are
    // running totals.
    auto mira_socket = attach_socket(t, "100001");
    auto theo_socket = attach_socket(t, "100002");
    // Tells whether a user's space list shows the group. Spaces without a collaboration group
    // yield null through the default, and the is_object test comes first so that groupNo is not
    // looked up in a null.
    const auto listed = [](const ImUser& user, const json& of)
    {
        for (const auto& card : user.data("GET", "/api/spaces"))
        {
            const json details = card.value("collaborationGroup", json());
            if (details.is_object() && details["groupNo"] == of["groupNo"])
                return true;
        }
        return false;
    };
    // Makes sure Theo sees the group before the removal; otherwise its absence later would prove
    // nothing.
    ASSERT_TRUE(listed(theo, group));

    EXPECT_EQ(theo.call("DELETE", group_path(group) + "/members/100003")["code"], 403) << "Theo owns nothing";
    // Being a member does not let Theo remove the owner either.
    EXPECT_EQ(theo.call("DELETE", group_path(group) + "/members/100001")["code"], 403);
    // The owner may remove others but not herself by number; that is a bad request, not a missing
    // right.
    EXPECT_EQ(mira.call("DELETE", group_path(group) + "/members/100001")["code"], 400) << "the owner leaves";

    // Read again here because adding the two members has moved the revision on since
    // create_group() returned.
    const json before = mira.data("GET", group_path(group));
    mira.data("DELETE", group_path(group) + "/members/100002");
    const json after = mira.data("GET", group_path(group));
    EXPECT_EQ(after["members"].size(), 2u);
    EXPECT_EQ(after["revision"], before["revision"].get<int>() + 1);
    // The person removed is told as well, although no longer a member when the event matters to
    // the client.
    EXPECT_EQ(events_of(*theo_socket, "PARTICIPANT_LEFT").size(), 1u) << "the one removed hears it";
    EXPECT_EQ(events_of(*mira_socket, "PARTICIPANT_LEFT").size(), 1u);
    EXPECT_FALSE(listed(theo, group));
    EXPECT_EQ(theo.call("GET", group_path(group))["code"], 404);
    EXPECT_EQ(mira.call("DELETE", group_path(group) + "/members/100002")["code"], 404) << "gone already";

    kai.data("DELETE", group_path(group) + "/members/me");
    // One event from Theo's removal and one from this departure make 2, so leaving is announced
    // just like being removed.
    EXPECT_EQ(events_of(*mira_socket, "PARTICIPANT_LEFT").size(), 2u);
    EXPECT_FALSE(listed(kai, group));
    EXPECT_EQ(kai.call("DELETE", group_path(group) + "/members/me")["code"], 404) << "only a member leaves";
    // Mira is the last member left, and the group stays in her list.
    EXPECT_TRUE(listed(mira, group));
}

} // namespace
} // namespace lurq::devserver::testing
