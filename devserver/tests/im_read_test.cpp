/*
 * Checks how stored messages are read back: plain pages, a window around one sequence number, and
 * one pull over several conversations. Each test starts its own TestApp, fills a conversation
 * through the control routes and then reads it as an ImUser. Expected pages are exact lists of
 * sequence numbers in ascending order, so they hold only while a new conversation numbers its
 * messages from 1.
 */
#include <gtest/gtest.h>

#include "im_support.hpp"

namespace lurq::devserver::testing
{
namespace
{

using nlohmann::json;

/// A conversation of Mira and Theo with 20 messages (seqs 1 to 20).
std::string twenty_messages(TestApp& t)
{
    const std::string id =
        body_of(t.control("POST", "/im/conversations",
                          R"({"type":"DIRECT_USER","userNos":["100001","100002"]})"))["data"]["conversationId"];
    // The expected pages below count on these being the conversation's first messages. If creating
    // it stored a message too, all the numbers would shift.
    t.control("POST", "/im/bulk-insert", json{{"conversationId", id}, {"count", 20}, {"sender", "100002"}}.dump());
    return id;
}

// Both ends are included, so range(8, 12) gives 8, 9, 10, 11, 12.
std::vector<int64_t> range(int64_t from, int64_t to)
{
    std::vector<int64_t> out;
    for (int64_t s = from; s <= to; ++s)
        out.push_back(s);
    return out;
}

TEST(ImPaging, ThreeCursorFormsAndPerUserViews)
{
    TestApp t;
    ImUser mira(t, "100001");
    ImUser theo(t, "100002");
    const std::string id = twenty_messages(t);
    const std::string base = "/api/im/conversations/" + id + "/messages";
    // Seq 19 is deleted for Mira only.
    const json page = mira.data("GET", base + "?afterSeq=18&limit=1");
    const std::string nineteen = page["items"][0]["messageId"];
    mira.data("POST", "/api/im/messages/delete-for-me",
              {{"conversationId", id}, {"messageIds", {nineteen}}, {"operatorEndpointId", mira.endpoint}});
    struct Case
    {
        std::string who;
        std::string query;
        std::vector<int64_t> seqs;
        bool has_more;
    };
    // Without a cursor the newest messages come back. Mira's deleted 19 takes no slot: her page of
    // five is filled by going back to 15. hasMore looks in the direction of paging, so afterSeq=5
    // with limit 3 stops at 8 with more above it, while beforeSeq=4 runs out at 1.
    const Case cases[] = {
        {"theo", "?limit=5", range(16, 20), true},
        {"mira", "?limit=5", {15, 16, 17, 18, 20}, true},
        {"theo", "?beforeSeq=16&limit=5", range(11, 15), true},
        {"theo", "?beforeSeq=4&limit=5", range(1, 3), false},
        {"theo", "?afterSeq=5&limit=3", range(6, 8), true},
        {"theo", "?afterSeq=17&limit=5", range(18, 20), false},
        {"mira", "?afterSeq=17&limit=5", {18, 20}, false},
        {"theo", "?afterSeq=20", {}, false},
        {"theo", "", range(1, 20), false},
    };
    for (const auto& c : cases)
    {
        const json got = (c.who == "mira" ? mira : theo).data("GET", base + c.query);
        EXPECT_EQ(seqs(got["items"]), c.seqs) << c.who << c.query;
        EXPECT_EQ(got["hasMore"], c.has_more) << c.who << c.query;
        // nextCursor must be a string exactly when there is another page; one on the last page
        // would send clients on for nothing.
        EXPECT_EQ(got["nextCursor"].is_string(), c.has_more) << c.who << c.query;
    }
    EXPECT_EQ(theo.call("GET", base + "?afterSeq=1&beforeSeq=5")["code"], 400);
    EXPECT_EQ(theo.call("GET", base + "?limit=0")["code"], 400);
    EXPECT_EQ(theo.call("GET", base + "?afterSeq=-1")["code"], 400);

    // Clearing hides everything up to now; what comes later shows.
    theo.data("POST", "/api/im/conversations/" + id + "/clear-for-me", {{"operatorEndpointId", theo.endpoint}});
    EXPECT_TRUE(theo.data("GET", base)["items"].empty());
    mira.send(id, "after the clear", "c-after");
    // Clearing does not restart the numbering, so the next message is 21. It is also per user:
    // Mira still gets a full page below.
    EXPECT_EQ(seqs(theo.data("GET", base)["items"]), std::vector<int64_t>{21});
    EXPECT_EQ(mira.data("GET", base + "?limit=2")["items"].size(), 2u);
}

TEST(ImPaging, AroundASequenceNumber)
{
    TestApp t;
    ImUser mira(t, "100001");
    const std::string id = twenty_messages(t);
    const std::string base = "/api/im/conversations/" + id + "/messages/around";
    struct Case
    {
        std::string query;
        std::vector<int64_t> seqs;
        bool before;
        bool after;
    };
    // The limit counts per side: 10 with limit 2 gives 8 to 12, and limit 0 gives the centre alone
    // yet still reports both directions. A number past the end gives an empty answer with both
    // flags false, not an error.
    const Case cases[] = {
        {"?aroundSeq=10&limit=2", range(8, 12), true, true}, {"?aroundSeq=10&limit=0", {10}, true, true},
        {"?aroundSeq=1&limit=2", range(1, 3), false, true},  {"?aroundSeq=20&limit=3", range(17, 20), true, false},
        {"?aroundSeq=99&limit=2", {}, false, false},
    };
    for (const auto& c : cases)
    {
        const json got = mira.data("GET", base + c.query);
        EXPECT_EQ(seqs(got["items"]), c.seqs) << c.query;
        EXPECT_EQ(got["hasMoreBefore"], c.before) << c.query;
        EXPECT_EQ(got["hasMoreAfter"], c.after) << c.query;
    }
    EXPECT_EQ(mira.call("GET", base)["code"], 400);
}

TEST(ImPaging, BatchPullAnswersEveryConversationOnItsOwn)
{
    TestApp t;
    ImUser mira(t, "100001");
    const std::string id = twenty_messages(t);
    const json results = mira.data("POST", "/api/im/messages/batch-pull",
                                   {{"items",
                                     {{{"conversationId", id}, {"afterSeq", 17}},
                                      {{"conversationId", "conv-group-1003"}},
                                      {{"conversationId", "conv-nobody"}},
                                      {{"conversationId", 5}},
                                      {{"conversationId", "conv-group-1001"}}}},
                                    {"limit", 2},
                                    {"includeParticipants", true},
                                    {"avatarScope", "global"}})["results"];
    ASSERT_EQ(results.size(), 5u);
    struct Expect
    {
        std::string status;
        std::vector<int64_t> seqs;
        bool has_more;
    };
    // A made-up conversation id is answered just like a group Mira is not in, so the reply does
    // not tell the two apart. The last item has no cursor and gets two messages from the end of
    // its history, not from seq 1.
    const Expect expected[] = {{"OK", {18, 19}, true},
                               {"FORBIDDEN", {}, false},
                               {"FORBIDDEN", {}, false},
                               {"BAD_REQUEST", {}, false},
                               {"OK", {5, 6}, true}};
    for (size_t i = 0; i < results.size(); ++i)
    {
        EXPECT_EQ(results[i]["status"], expected[i].status) << i;
        EXPECT_EQ(seqs(results[i]["items"]), expected[i].seqs) << i;
        EXPECT_EQ(results[i]["hasMore"], expected[i].has_more) << i;
        // Refused items keep these fields with the same types, so a client can walk the results
        // without looking at the status first.
        EXPECT_TRUE(results[i]["myParticipantId"].is_string()) << i;
        EXPECT_TRUE(results[i]["participants"].is_array()) << i;
    }
    EXPECT_EQ(results[0]["myParticipantId"], mira.participant(id));
    EXPECT_EQ(results[0]["participants"].size(), 3u); // Mira, Theo and the system voice
    // Too many items fail the whole request, unlike a single bad item, which only spoils its own
    // result.
    json many = json::array();
    for (int i = 0; i < 101; ++i)
        many.push_back({{"conversationId", id}});
    EXPECT_EQ(mira.call("POST", "/api/im/messages/batch-pull", {{"items", many}, {"limit", 1}})["code"], 400);
}

TEST(ImPaging, AHundredThousandMessagesPageLikeTwenty)
{
    TestApp t;
    ImUser mira(t, "100001");
    const std::string id = body_of(
        t.control("POST", "/im/conversations", R"({"type":"GROUP","userNos":["100001"]})"))["data"]["conversationId"];
    const json bulk = body_of(t.control("POST", "/im/bulk-insert",
                                        json{{"conversationId", id}, {"count", 100000}, {"sender", "100001"}}.dump()));
    ASSERT_EQ(bulk["data"]["lastSeq"], 100000);
    const std::string base = "/api/im/conversations/" + id + "/messages?limit=50&beforeSeq=";
    // beforeSeq is exclusive: below 51 there are exactly 50 messages, and below 100001 the newest
    // 50 start at 100001 - 50 = 99951.
    EXPECT_EQ(seqs(mira.data("GET", base + "51")["items"]), range(1, 50));
    EXPECT_EQ(seqs(mira.data("GET", base + "100001")["items"]).front(), 99951);
}

} // namespace
} // namespace lurq::devserver::testing
