/*
 * Follows a message from the send request to the stored result and the events pushed to sockets.
 * The tests cover which refusal wins when several apply, repeated client ids, batches, edits,
 * stickers and the delayed agent reply. Requests go through ImUser or call_as, while control
 * routes set up the island, the risk words and the agent. A socket collects events only from the
 * moment it is attached, so where attach_socket stands in a test decides what it can see.
 */
#include <gtest/gtest.h>

#include "im_support.hpp"

namespace lurq::devserver::testing
{
namespace
{

using nlohmann::json;

const std::string k_book_club = "conv-group-1002";
const std::string k_cross_region = "conv-group-1004";

/// 4001 code points: emoji count one each.
std::string long_emoji_text(size_t count)
{
    std::string out;
    // Each turn adds one code point that takes four bytes in UTF-8 and two units in UTF-16. A
    // limit of 4000 counted in bytes or UTF-16 units would therefore refuse a text of 4000 emoji,
    // which the table below needs to pass the length check.
    for (size_t i = 0; i < count; ++i)
        out += "\xF0\x9F\x90\x99";
    return out;
}

// Most refused cases break two rules at once, and the expected answer shows which check runs
// first. Read downwards, the order is membership, endpoint, participant, type and schema, what the
// island lists, length, reachability, consent and risk words. Swapping two checks in the handler
// changes the answer of the case that breaks both.
TEST(ImSend, ChecksComeInOrder)
{
    struct Case
    {
        std::string name;
        std::vector<std::pair<std::string, json>> controls; // set up first
        // A function rather than a finished body, because it needs the signed-in user and may read
        // from the running app, as the quote case does to find a real message id.
        std::function<json(const ImUser&)> body;
        unsigned status;
        int code;
        // Text that the reply's message must contain; left empty, the message is not checked. It
        // separates refusals that share a code, such as the two kinds of 400 for endpoint and
        // payloadSchema.
        std::string message_holds;
    };
    const Case cases[] = {
        {"not a member, with a bad endpoint and payload",
         {},
         [](const ImUser& u)
         {
             json b = u.text_body("conv-group-1003", "hi", "c1");
             b["senderEndpointId"] = "ep-other";
             b["payloadSchema"] = "image.v1";
             return b;
         },
         403,
         403,
         ""},
        {"an endpoint that is not the caller's, with another's participant",
         {},
         [](const ImUser& u)
         {
             json b = u.text_body(k_book_club, "hi", "c1");
             b["senderEndpointId"] = "ep-other";
             b["senderParticipantId"] = k_book_club + ":100002";
             return b;
         },
         400,
         400,
         "endpoint"},
        {"another member's participant, with a bad payload",
         {},
         [](const ImUser& u)
         {
             json b = u.text_body(k_book_club, "hi", "c1");
             b["senderParticipantId"] = k_book_club + ":100002";
             b["payload"] = json::object();
             return b;
         },
         403,
         403,
         "participant"},
        {"a type and schema that do not pair, in a cross-region island",
         {},
         [](const ImUser& u)
         {
             // Only the type changes, so the schema that text_body filled in no longer belongs to
             // it. The 400 shows that pairing is checked before the island's list, which would
             // have answered 43101.
             json b = u.text_body(k_cross_region, "hi", "c1");
             b["messageType"] = "IMAGE";
             return b;
         },
         400,
         400,
         "payloadSchema"},
        {"an image where the island does not list images, unreachable too",
         {{"/spaces/cross-region", {{"spaceNo", "1004"}, {"reachable", false}}}},
         [](const ImUser& u)
         {
             // The image is complete and its schema fits, so the request gets past the payload
             // checks and is stopped by the island's list.
             json b = u.text_body(k_cross_region, "hi", "c1");
             b["messageType"] = "IMAGE";
             b["payloadSchema"] = "image.v1";
             b["payload"] = {{"image", {{"url", "https://cdn.example/a.jpg"}, {"width", 10}, {"height", 10}}}};
             return b;
         },
         403,
         43101,
         ""},
        {"4001 code points in a listed island, unreachable too",
         {{"/spaces/cross-region", {{"spaceNo", "1004"}, {"reachable", false}}}},
         [](const ImUser& u) { return u.text_body(k_cross_region, long_emoji_text(4001), "c1"); },
         400,
         43102,
         ""},
        {"an unreachable island",
         {{"/spaces/cross-region", {{"spaceNo", "1004"}, {"reachable", false}}}},
         [](const ImUser& u) { return u.text_body(k_cross_region, long_emoji_text(4000), "c1"); },
         503,
         43103,
         ""},
        {"consent not given, with a risk word",
         {{"/spaces/cross-region", {{"spaceNo", "1004"}, {"consentRequired", true}}},
          {"/im/config", {{"riskWords", {"forbidden"}}}}},
         [](const ImUser& u) { return u.text_body(k_cross_region, "so FORBIDDEN", "c1"); },
         403,
         44014,
         ""},
        {"a risk word",
         {{"/im/config", {{"riskWords", {"forbidden"}}}}},
         [](const ImUser& u) { return u.text_body(k_book_club, "so Forbidden", "c1"); },
         400,
         400,
         "IM_MESSAGE_RISK_BLOCKED"},
        {"a quote in a listed island's private AI chat",
         {},
         [](const ImUser& u)
         {
             // The quoted id belongs to a message that exists in this same chat, so the refusal
             // can only be about quoting and not about an unknown id.
             json b = u.text_body("conv-ai-1004-100001", "hi", "c1");
             b["quotedMessageId"] =
                 u.data("GET", "/api/im/conversations/conv-ai-1004-100001/messages")["items"][0]["messageId"];
             return b;
         },
         403,
         43101,
         "quote"},
        {"no length limit in an ordinary island",
         {},
         [](const ImUser& u) { return u.text_body(k_book_club, long_emoji_text(5000), "c1"); },
         200,
         0,
         ""},
        {"text in a listed island's private AI chat",
         {},
         [](const ImUser& u) { return u.text_body("conv-ai-1004-100001", "hi", "c1"); },
         200,
         0,
         ""},
    };
    // Each case gets a new app, because an unreachable island or a risk word left over from one
    // case would change the answers of the next.
    for (const auto& c : cases)
    {
        TestApp t;
        ImUser mira(t, "100001");
        for (const auto& [path, body] : c.controls)
            ASSERT_EQ(body_of(t.control("POST", path, body.dump()))["code"], 0) << c.name;
        // call_as gives the raw response, which is needed here because the HTTP status and the
        // code in the body can differ, as in 403 with 43101.
        const auto response = t.call_as(mira.token, "POST", "/api/im/messages/send", c.body(mira).dump());
        const json reply = body_of(response);
        EXPECT_EQ(response.status, c.status) << c.name << ": " << reply.dump().substr(0, 200);
        EXPECT_EQ(reply["code"], c.code) << c.name;
        if (!c.message_holds.empty())
        {
            EXPECT_NE(reply.value("message", "").find(c.message_holds), std::string::npos) << c.name;
        }
    }
}

// The third argument of send is the client's own message id. Sending it again returns the message
// stored the first time, even if the text is different, and pushes nothing.
TEST(ImSend, RepeatsAreAnsweredWithTheStoredMessage)
{
    TestApp t;
    ImUser mira(t, "100001");
    auto theo_socket = attach_socket(t, "100002");
    const json first = mira.send(k_book_club, "once", "dup-1")["data"];
    const json again = mira.send(k_book_club, "twice?", "dup-1")["data"];
    EXPECT_EQ(again["messageId"], first["messageId"]);
    EXPECT_EQ(again["deduplicated"], true);
    EXPECT_EQ(again["displayPayload"]["text"], "once");
    EXPECT_EQ(events_of(*theo_socket, "MESSAGE_ACCEPTED").size(), 1u);

    // Only the first dup-2 and dup-3 are new. The second dup-2 repeats an item of the same batch
    // and dup-1 repeats an earlier request, so the batch uses up two sequence numbers, seq + 1 and
    // seq + 2.
    const json batch =
        mira.data("POST", "/api/im/messages/sendBatch",
                  {{"messages",
                    {mira.text_body(k_book_club, "a", "dup-2"), mira.text_body(k_book_club, "b", "dup-2"),
                     mira.text_body(k_book_club, "c", "dup-3"), mira.text_body(k_book_club, "d", "dup-1")}}});
    ASSERT_EQ(batch.size(), 4u);
    const int64_t seq = first["conversationSeq"];
    EXPECT_EQ(batch[0]["conversationSeq"], seq + 1);
    EXPECT_EQ(batch[1]["messageId"], batch[0]["messageId"]);
    EXPECT_EQ(batch[1]["deduplicated"], true);
    EXPECT_EQ(batch[2]["conversationSeq"], seq + 2);
    EXPECT_EQ(batch[3]["messageId"], first["messageId"]);
    // One event from the first send plus two for the new items of the batch; the repeats add none.
    EXPECT_EQ(events_of(*theo_socket, "MESSAGE_ACCEPTED").size(), 3u);

    // A batch with one bad item stores nothing.
    const json failed = mira.call(
        "POST", "/api/im/messages/sendBatch",
        {{"messages",
          {mira.text_body(k_book_club, "fine", "dup-4"), mira.text_body("conv-group-1003", "not mine", "dup-5")}}});
    EXPECT_EQ(failed["code"], 403);
    // dup-4 counts as new, which shows that the failed batch left neither the message nor its
    // client id behind. Otherwise a retry would be answered as a repeat.
    EXPECT_EQ(mira.send(k_book_club, "fine", "dup-4")["data"]["deduplicated"], false);
}

TEST(ImSend, AcceptedMessagesReachEveryMemberSocketAfterTheCommit)
{
    TestApp t;
    ImUser mira(t, "100001");
    // The sender has two sockets here, and both must get the event: a push goes to each device,
    // the sender's own included.
    std::vector<std::shared_ptr<FakeSocket>> sockets = {attach_socket(t, "100001"), attach_socket(t, "100001"),
                                                        attach_socket(t, "100002"), attach_socket(t, "100003")};
    auto outsider = attach_socket(t, "100005");
    const json sent = mira.send(k_book_club, "hello all", "c-1")["data"];
    for (const auto& socket : sockets)
    {
        const auto accepted = events_of(*socket, "MESSAGE_ACCEPTED");
        ASSERT_EQ(accepted.size(), 1u);
        EXPECT_EQ(accepted[0]["payload"]["message"]["messageId"], sent["messageId"]);
        EXPECT_EQ(accepted[0]["conversationId"], k_book_club);
        // The socket notes for each frame whether a database transaction was open. A push before
        // the commit could announce a message that is then rolled back, or one that a client
        // cannot read yet.
        for (bool inside : socket->sent_inside_transaction)
            EXPECT_FALSE(inside);
    }
    EXPECT_TRUE(outsider->frames.empty());
    t.control("POST", "/im/config", R"({"riskWords":["nope"]})");
    EXPECT_EQ(mira.send(k_book_club, "nope", "c-2")["code"], 400);
    // Theo's socket still holds the one event from before, so a refused message is not announced.
    EXPECT_EQ(events_of(*sockets[2], "MESSAGE_ACCEPTED").size(), 1u);
}

TEST(ImSend, AnEditMadeElsewhereIsAnnouncedWithOrWithoutTheMessage)
{
    TestApp t;
    ImUser mira(t, "100001");
    auto theo = attach_socket(t, "100002");
    // Both rounds share one app, so each needs its own client id, or the second send would return
    // the first message. For the same reason the newest event is taken below, as the first edit is
    // still in the list.
    for (const bool with_message : {false, true})
    {
        const json sent = mira.send(k_book_club, "before", with_message ? "edit-2" : "edit-1")["data"];
        const std::string id = sent["messageId"];
        const auto edited = t.control("POST", "/im/edit",
                                      json{{"messageId", id}, {"text", "after"}, {"withMessage", with_message}}.dump());
        ASSERT_EQ(edited.status, 200u) << with_message;
        const auto events = events_of(*theo, "MESSAGE_EDITED");
        ASSERT_FALSE(events.empty());
        const json& payload = events.back()["payload"];
        EXPECT_EQ(payload["messageId"], id);
        EXPECT_EQ(payload["conversationSeq"], sent["conversationSeq"]);
        // Without the message the event carries only its id and sequence number, and a client has
        // to fetch the new text itself.
        EXPECT_EQ(payload.contains("message"), with_message);
        // a reader that reads the message again gets the edit and its new version
        const json read = mira.data("GET", "/api/im/conversations/" + k_book_club + "/messages/around?aroundSeq=" +
                                               std::to_string(sent["conversationSeq"].get<int64_t>()) + "&limit=0");
        ASSERT_EQ(read["items"].size(), 1u);
        EXPECT_EQ(read["items"][0]["displayPayload"]["text"], "after");
        EXPECT_EQ(read["items"][0]["currentVersion"], 2);
    }
    EXPECT_EQ(t.control("POST", "/im/edit", R"({"messageId":"m-999999","text":"x"})").status, 404u);
}

// The client names only the kind, and the server draws the result. The draw may differ from run to
// run, so the test checks that a result and its pictures exist, not which one came up.
TEST(ImSend, RandomStickersDrawAPictureTheServerHas)
{
    TestApp t;
    ImUser mira(t, "100001");
    for (const char* kind : {"rps", "dice", "food"})
    {
        json body = mira.text_body(k_book_club, "", std::string("s-") + kind);
        body["messageType"] = "STICKER";
        body["payloadSchema"] = "sticker.v1";
        body["payload"] = {{"sticker", {{"source", "RANDOM"}, {"kind", kind}}}};
        const json sticker = mira.data("POST", "/api/im/messages/send", body)["displayPayload"]["sticker"];
        EXPECT_FALSE(sticker.value("result", "").empty()) << kind;
        // the animation's own length, so that clients play it once and then show the still
        EXPECT_GT(sticker.value("durationMs", int64_t(0)), 1000) << kind;
        for (const char* key : {"url", "stillUrl"})
        {
            const std::string url = sticker[key];
            const std::string origin = "http://127.0.0.1:8787";
            // rfind with position 0 matches only at the start, so this checks the prefix. It must
            // stop the test on failure, because the next line cuts the origin off to get a path
            // that the app itself can serve.
            ASSERT_EQ(url.rfind(origin, 0), 0u) << url;
            const auto picture = t.call("GET", url.substr(origin.size()));
            EXPECT_EQ(picture.status, 200u) << url;
            EXPECT_EQ(picture.content_type, std::string(key) == "url" ? "image/webp" : "image/png") << url;
        }
    }
}

TEST(ImSend, MemeStickersGetTheirPictureFromTheCatalogue)
{
    struct Case
    {
        const char* source;
        json meme_id;
        unsigned code;
        const char* path;
    };
    // An id belongs to one source: 501 works as CUSTOM but not as PRESET, and 71 the other way
    // round. Ids may come as a number or as a string of digits; unknown and negative ones are
    // refused.
    const Case cases[] = {
        {"PRESET", 71, 0, "/lurq/meme/default-3/01_glowing-with-happiness.png"},
        {"PRESET", "86", 0, "/lurq/meme/default-3/16_high-five.png"},
        {"CUSTOM", 501, 0, "/lurq/meme/random/dice/lurq-octopus-pips-white-v1/dice-top-1-front-2.png"},
        {"PRESET", 501, 400, ""},
        {"CUSTOM", 71, 400, ""},
        {"PRESET", 9999, 400, ""},
        {"PRESET", -71, 400, ""},
    };
    TestApp t;
    ImUser mira(t, "100001");
    int n = 0;
    for (const auto& c : cases)
    {
        // The counter keeps client ids apart within the shared app; a reused one would return an
        // earlier sticker.
        json body = mira.text_body(k_book_club, "", "m-" + std::to_string(n++));
        body["messageType"] = "STICKER";
        body["payloadSchema"] = "sticker.v1";
        body["payload"] = {{"sticker", {{"source", c.source}, {"memeId", c.meme_id}}}};
        const json answer = mira.call("POST", "/api/im/messages/send", body);
        const std::string label = std::string(c.source) + " " + c.meme_id.dump();
        if (c.code != 0)
        {
            EXPECT_EQ(answer["code"], c.code) << label;
            continue;
        }
        const json sticker = answer["data"]["displayPayload"]["sticker"];
        EXPECT_EQ(sticker["url"], std::string("http://127.0.0.1:8787") + c.path) << label;
        // The reply gives the id as a number even when it was sent as a string, so "86" is turned
        // into 86 before comparing.
        EXPECT_EQ(sticker["memeId"], std::stoll(c.meme_id.is_string() ? c.meme_id.get<std::string>()
                                                                      : std::to_string(c.meme_id.get<int64_t>())))
            << label;
    }
}

TEST(ImSend, TheAgentAnswersByTheIslandsMode)
{
    struct Case
    {
        std::string mode;
        std::vector<std::string> at_half;
        std::vector<std::string> at_end;
    };
    // With a delay of 1000 ms, a replying agent announces itself at 500 and its message arrives at
    // 1000. A skipping agent stays silent at the half and reports only at the end.
    const Case cases[] = {
        {"reply", {"AGENT_REPLY_STARTED"}, {"AGENT_REPLY_STARTED", "MESSAGE_ACCEPTED"}},
        {"skip", {}, {"ASSISTANT_REPLY_SKIPPED"}},
        {"off", {}, {}},
    };
    for (const auto& c : cases)
    {
        TestApp t;
        ImUser mira(t, "100001");
        t.control("POST", "/im/agent", json{{"spaceNo", "1002"}, {"mode", c.mode}, {"delayMs", 1000}}.dump());
        const json sent = mira.send(k_book_club, "octo?", "q-1")["data"];
        // Attached after the question is sent, so that the question's own MESSAGE_ACCEPTED is not
        // in the list. Attached earlier, each expected list would need it at the front.
        auto theo = attach_socket(t, "100002");
        auto types = [&]
        {
            std::vector<std::string> out;
            for (const auto& event : theo->outbox())
                out.push_back(event["eventType"]);
            return out;
        };
        // Stopping at 499 and then adding 1 pins the first event to exactly half the delay; the
        // test moves the app's clock instead of waiting.
        t.advance_ms(499);
        EXPECT_TRUE(types().empty()) << c.mode;
        t.advance_ms(1);
        EXPECT_EQ(types(), c.at_half) << c.mode;
        t.advance_ms(500);
        EXPECT_EQ(types(), c.at_end) << c.mode;
        for (const auto& event : theo->outbox())
        {
            if (event["eventType"] == "MESSAGE_ACCEPTED")
            {
                EXPECT_EQ(event["payload"]["message"]["senderParticipantId"], k_book_club + ":ai");
            }
            else
            {
                // Started and skipped events name the question they belong to, so a client can tie
                // them to the right message.
                EXPECT_EQ(event["payload"]["queryImMessageId"], sent["messageId"]) << c.mode;
            }
        }
    }
}

} // namespace
} // namespace lurq::devserver::testing
