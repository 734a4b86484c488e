/*
 * Checks that island pins change under optimistic locking: a writer names the revision it has
 * seen, and the server answers with the new revision or refuses with the current pins. A fake
 * socket attached to the same user shows which writes were announced. The control routes stand in
 * for a second device, switch the server to its legacy answers and reset it.
 */
#include <gtest/gtest.h>

#include "im_support.hpp"

namespace lurq::devserver::testing
{
namespace
{

using nlohmann::json;

const std::string k_pins = "/api/me/island-pins";
const std::string k_book_club = "conv-group-1002";

// Keeps just the data part of each matching frame, in sending order, so a test can compare it with
// the expected revisions.
std::vector<json> pin_events(const FakeSocket& socket)
{
    std::vector<json> found;
    for (const auto& frame : socket.frames)
    {
        if (frame["payload"]["event"] == "island.pins.changed")
            found.push_back(frame["payload"]["data"]);
    }
    return found;
}

TEST(IslandPins, ChangesOnTheRevisionTheyWereBasedOn)
{
    TestApp t;
    ImUser mira(t, "100001");
    // Attached before the first write, so that the socket sees the events of both changes below.
    auto socket = attach_socket(t, "100001");
    EXPECT_EQ(mira.data("GET", k_pins), json({{"revision", 0}, {"pinned", json::object()}}));

    const json pinned = mira.data("PUT", k_pins + "/" + k_book_club, {{"pinned", true}, {"expectedRevision", 0}});
    EXPECT_EQ(pinned, json({{"revision", 1}, {"pinned", {{k_book_club, 1}}}}));
    EXPECT_EQ(pin_events(*socket), std::vector<json>{json({{"revision", 1}})});
    // The announcement has to leave after the transaction; a client told earlier could read pins
    // that are not committed yet.
    EXPECT_FALSE(socket->sent_inside_transaction.back());

    // another device unpins meanwhile: a change on the old revision is refused with the current pins
    ASSERT_EQ(body_of(t.control(
                  "POST", "/island-pins",
                  json{{"userNo", "100001"}, {"conversationId", k_book_club}, {"pinned", false}}.dump()))["code"],
              0);
    // The control call moved the revision from 1 to 2, so expecting 1 is stale. The empty pin map
    // in the refusal shows both the other device's unpin and that conv-group-1001 was not added.
    const json stale = mira.call("PUT", k_pins + "/conv-group-1001", {{"pinned", true}, {"expectedRevision", 1}});
    EXPECT_EQ(stale["code"], 409);
    EXPECT_EQ(stale["data"], json({{"revision", 2}, {"pinned", json::object()}}));

    // asking for what already holds changes nothing
    EXPECT_EQ(mira.data("PUT", k_pins + "/conv-group-1001", {{"pinned", false}, {"expectedRevision", 2}})["revision"],
              2);
    // One event for the pin (revision 1) and one for the control's unpin (revision 2); the refused
    // change and the one without effect add none.
    EXPECT_EQ(pin_events(*socket).size(), 2u);
}

TEST(IslandPins, RefusesBodiesBeyondTheTwoFieldsAndOtherPeoplesIslands)
{
    TestApp t;
    ImUser mira(t, "100001");
    struct Case
    {
        std::string conversation;
        json body;
        int code;
    };
    // A missing field, a wrong type, a negative revision and an extra field are each a 400. The
    // last two bodies are well formed, so their 403 comes from the conversation alone.
    const Case cases[] = {
        {k_book_club, {{"pinned", true}}, 400},
        {k_book_club, {{"pinned", "yes"}, {"expectedRevision", 0}}, 400},
        {k_book_club, {{"pinned", true}, {"expectedRevision", -1}}, 400},
        {k_book_club, {{"pinned", true}, {"expectedRevision", 0}, {"order", 1}}, 400},
        {"conv-group-1003", {{"pinned", true}, {"expectedRevision", 0}}, 403},
        {"conv-ai-1002-100001", {{"pinned", true}, {"expectedRevision", 0}}, 403},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mira.call("PUT", k_pins + "/" + c.conversation, c.body)["code"], c.code) << c.body.dump();
    // Still at revision 0, so none of the refused requests left a write behind.
    EXPECT_EQ(mira.data("GET", k_pins)["revision"], 0);
}

TEST(IslandPins, TheLegacySwitchAnswersAsAServerWithoutPins)
{
    TestApp t;
    ImUser mira(t, "100001");
    ASSERT_EQ(body_of(t.control("POST", "/island-pins/config", R"({"legacy":true})"))["code"], 0);
    const auto get = t.call_as(mira.token, "GET", k_pins);
    EXPECT_EQ(get.status, 404u);
    EXPECT_EQ(mira.call("PUT", k_pins + "/" + k_book_club, {{"pinned", true}, {"expectedRevision", 0}})["code"], 404);
    ASSERT_EQ(body_of(t.control("POST", "/reset"))["code"], 0);
    // The user is built anew so that sign-in and endpoint registration run against the reset
    // server.
    ImUser again(t, "100001");
    EXPECT_EQ(again.call("GET", k_pins)["code"], 0);
}

} // namespace
} // namespace lurq::devserver::testing
