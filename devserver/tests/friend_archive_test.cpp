/*
 * Follows the private copy of an island that a user keeps when removing a friend. The shared
 * helper fills the island with messages and removes the friend with keep set, after which the
 * tests read the archive by page, by search and around a message. They then check who may read it,
 * which limits apply, and that removing it ends the user's access while the friend's history
 * stays. The archive exists only after that helper has run, so it comes ahead of the archive
 * calls.
 */
#include <gtest/gtest.h>

#include "im_support.hpp"

namespace lurq::devserver::testing
{
namespace
{

using nlohmann::json;

const std::string k_archive = "/api/friend/archive/1001";

/// Theo writes 40 messages "note <seq>" on the island he shares with Mira (1001); Mira then removes him, keeping it.
void archive_with_forty(TestApp& t, const ImUser& mira)
{
    const json seeded = body_of(t.control(
        "POST", "/im/bulk-insert",
        json{{"conversationId", "conv-group-1001"}, {"count", 40}, {"sender", "100002"}, {"text", "note"}}.dump()));
    // A failed ASSERT leaves this helper, not the test that called it, so the test would carry on
    // with an empty or missing archive.
    ASSERT_EQ(seeded["code"], 0);
    ASSERT_EQ(mira.call("POST", "/api/friend/100002/delete", {{"keep", true}})["code"], 0);
}

// Needs a non-empty list, because back() on an empty one is undefined. Items come in ascending
// order, so the last one is the newest of its page.
int64_t last_seq(const json& items)
{
    return items.back()["conversationSeq"].get<int64_t>();
}

TEST(FriendArchive, PagesSearchAndAroundReadWhatTheIslandHeld)
{
    TestApp t;
    ImUser mira(t, "100001");
    archive_with_forty(t, mira);
    const json newest = mira.data("GET", k_archive + "/messages?limit=30");
    ASSERT_EQ(newest["items"].size(), 30u);
    EXPECT_TRUE(newest["hasMore"]);
    // The archive still names Mira by the participant id she had in the group conversation.
    EXPECT_EQ(newest["myParticipantId"], mira.participant("conv-group-1001"));
    EXPECT_FALSE(newest["participants"].empty());
    const int64_t top = last_seq(newest["items"]);
    const int64_t oldest = newest["items"][0]["conversationSeq"];
    // Thirty items in a row without a gap span 29, for example 11 to 40.
    EXPECT_EQ(top - oldest, 29);

    const json older = mira.data("GET", k_archive + "/messages?limit=30&beforeSeq=" + std::to_string(oldest));
    ASSERT_FALSE(older["items"].empty());
    // beforeSeq excludes the given message, so the next page ends strictly below the oldest one
    // already read.
    EXPECT_LT(last_seq(older["items"]), oldest);

    // The message text ends in its own sequence number, and no higher number exists that could
    // contain this one, so the search has a single hit.
    const json found = mira.data("GET", k_archive + "/messages/search?limit=20&keyword=note%20" + std::to_string(top));
    ASSERT_EQ(found["items"].size(), 1u);
    const int64_t hit = found["items"][0]["conversationSeq"];
    EXPECT_EQ(hit, top);

    // Centred ten below the newest message, a window of 15 reaches neither end of the history, so
    // both flags are set.
    const json window = mira.data("GET", k_archive + "/messages/around?limit=15&aroundSeq=" + std::to_string(top - 10));
    EXPECT_EQ(seqs(window["items"]).size(), 15u);
    EXPECT_TRUE(window["hasMoreBefore"]);
    EXPECT_TRUE(window["hasMoreAfter"]);

    // The control samples read the archive the user kept, so client schemas meet what it really answers.
    const json samples = body_of(t.control("GET", "/samples?userNo=100001"))["data"];
    for (const char* route :
         {"GET /api/friend/archive/{spaceNo}/messages", "GET /api/friend/archive/{spaceNo}/messages/around",
          "GET /api/friend/archive/{spaceNo}/messages/search"})
        EXPECT_EQ(samples[route]["code"], 0) << route;
}

TEST(FriendArchive, OnlyTheArchivingUserReadsItAndLimitsAreBounded)
{
    TestApp t;
    ImUser mira(t, "100001");
    ImUser theo(t, "100002");
    ImUser third(t, "100003");
    archive_with_forty(t, mira);
    struct Case
    {
        std::string name;
        const ImUser* user;
        std::string target;
        int code;
    };
    // Limits are tried on both sides of the edge where it matters: a page of 100 passes, 101 and 0
    // do not. People without an archive get 404, as if it did not exist. The rows share one app,
    // so the remove row is one that must be refused; a successful one would spoil the rows after
    // it.
    const Case cases[] = {
        {"the archiving user", &mira, "/messages?limit=100", 0},
        {"the friend still on the island", &theo, "/messages", 404},
        {"a stranger", &third, "/messages", 404},
        {"a stranger's search", &third, "/messages/search?keyword=text", 404},
        {"a stranger's remove", &third, "/remove", 404},
        {"a page too large", &mira, "/messages?limit=101", 400},
        {"an empty page", &mira, "/messages?limit=0", 400},
        {"a search too large", &mira, "/messages/search?keyword=text&limit=51", 400},
        {"a blank keyword", &mira, "/messages/search?keyword=%20%20", 400},
        {"a window too large", &mira, "/messages/around?aroundSeq=3&limit=62", 400},
        {"a window without its message", &mira, "/messages/around?limit=15", 400},
        {"a sequence that is no number", &mira, "/messages?beforeSeq=abc", 400},
    };
    for (const auto& c : cases)
    {
        // Removing is the one POST among the targets.
        const std::string method = c.target == "/remove" ? "POST" : "GET";
        EXPECT_EQ(c.user->call(method, k_archive + c.target)["code"], c.code) << c.name;
    }
    // An island the user did not archive has no archive, even for a member.
    EXPECT_EQ(mira.call("GET", "/api/friend/archive/1002/messages")["code"], 404);
}

TEST(FriendArchive, RemovingItEndsTheUsersPlaceOnTheIsland)
{
    TestApp t;
    ImUser mira(t, "100001");
    ImUser theo(t, "100002");
    archive_with_forty(t, mira);
    EXPECT_EQ(mira.call("POST", k_archive + "/remove")["code"], 0);
    EXPECT_EQ(mira.call("GET", k_archive + "/messages")["code"], 404);
    // Removing is not repeatable: the second call finds no archive and says 404.
    EXPECT_EQ(mira.call("POST", k_archive + "/remove")["code"], 404);
    bool listed = false;
    // Archived islands are asked for explicitly, so absence from this list means the island is
    // really gone for Mira and not merely filtered out.
    for (const auto& card : mira.data("GET", "/api/spaces?includeArchived=true"))
        listed = listed || card["spaceNo"] == "1001";
    EXPECT_FALSE(listed);
    // Theo keeps the island and its history.
    EXPECT_FALSE(theo.data("GET", "/api/im/conversations/conv-group-1001/messages?limit=5")["items"].empty());
}

} // namespace
} // namespace lurq::devserver::testing
