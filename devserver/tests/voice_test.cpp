/*
 * Covers voice messages from two sides: serving the audio file, whole or by byte range, and
 * turning a sent message into text. The range test first fetches the whole file and derives its
 * expected slices from that, so the fixture can change size without breaking it. The transcript
 * test sends one voice and one text message, then changes the answers through the voice control
 * route.
 */
#include <gtest/gtest.h>

#include "im_support.hpp"

namespace lurq::devserver::testing
{
namespace
{

using nlohmann::json;

TEST(VoiceFixtures, ServeAudioWithByteRanges)
{
    TestApp t;
    const http::Response whole = t.call("GET", "/assets/voice/voice-a.m4a");
    ASSERT_EQ(whole.status, 200u);
    EXPECT_EQ(whole.content_type, "audio/mp4");
    EXPECT_EQ(header_of(whole, "Accept-Ranges"), "bytes");
    // an MP4 file starts with its "ftyp" box
    ASSERT_GT(whole.body.size(), 1000u);
    // The box name follows a four-byte size field, hence offset 4.
    EXPECT_EQ(whole.body.substr(4, 4), "ftyp");
    const size_t size = whole.body.size();
    const std::string total = "/" + std::to_string(size);

    struct Case
    {
        std::string range;
        unsigned status;
        std::string content_range;
        std::string body;
    };
    const Case cases[] = {
        {"bytes=0-9", 206, "bytes 0-9" + total, whole.body.substr(0, 10)},
        {"bytes=100-", 206, "bytes 100-" + std::to_string(size - 1) + total, whole.body.substr(100)},
        {"bytes=-4", 206, "bytes " + std::to_string(size - 4) + "-" + std::to_string(size - 1) + total,
         whole.body.substr(size - 4)},
        {"bytes=10-" + std::to_string(size + 50), 206, "bytes 10-" + std::to_string(size - 1) + total,
         whole.body.substr(10)},
        {"bytes=" + std::to_string(size) + "-", 416, "bytes */" + std::to_string(size), ""},
        {"bytes=0-1,4-5", 200, "", whole.body},
        {"bytes=9-3", 200, "", whole.body},
        {"items=0-9", 200, "", whole.body},
    };
    for (const auto& c : cases)
    {
        const http::Response r = t.call("GET", "/assets/voice/voice-a.m4a", {}, {{"Range", c.range}});
        EXPECT_EQ(r.status, c.status) << c.range;
        EXPECT_EQ(header_of(r, "Content-Range"), c.content_range) << c.range;
        EXPECT_EQ(r.body, c.body) << c.range;
    }
    // An unknown name, an encoded way out of the directory and back in, and a script must all give
    // 404. The second names the real audio file, so it tests the path handling and not whether the
    // file exists.
    for (const char* missing :
         {"/assets/voice/none.m4a", "/assets/voice/..%2Fvoice%2Fvoice-a.m4a", "/assets/voice/make-voice-fixtures.sh"})
        EXPECT_EQ(t.call("GET", missing).status, 404u) << missing;
}

// Starts from a text message with empty text and replaces the type, schema and payload, so the
// other fields stay as text_body() set them.
json voice_body(const ImUser& user, const std::string& conversation_id, const std::string& client_message_id)
{
    json body = user.text_body(conversation_id, "", client_message_id);
    body["messageType"] = "VOICE";
    body["payloadSchema"] = "text.voice.v1";
    body["payload"] = {{"audio",
                        {{"url", "http://127.0.0.1:8787/assets/voice/voice-a.m4a"},
                         {"objectKey", "message_audio/a.m4a"},
                         {"durationMs", 3000}}}};
    return body;
}

TEST(VoiceTranscripts, CannedTextsPerMessageAndAFailureSwitch)
{
    TestApp t;
    ImUser mira(t, "100001");
    ImUser juno(t, "100003");
    const std::string voice =
        mira.data("POST", "/api/im/messages/send", voice_body(mira, "conv-group-1001", "v1"))["messageId"];
    // This message exists and mira sent it herself, so the refusal expected below comes from its
    // type and not from membership.
    const std::string text = mira.send("conv-group-1001", "hello", "t1")["data"]["messageId"];
    const std::string path = "/api/im/messages/" + voice + "/transcribe";

    EXPECT_EQ(mira.data("POST", path)["text"], "See you at the book club on Friday.");
    // An empty text is a setting of its own: the transcript becomes "" and does not fall back to
    // the canned sentence.
    ASSERT_EQ(t.control("POST", "/voice/config", json{{"messageId", voice}, {"text", ""}}.dump()).status, 200u);
    EXPECT_EQ(mira.data("POST", path)["text"], "");

    struct Case
    {
        const char* name;
        const ImUser* user;
        std::string path;
        int code;
    };
    // The first case uses the same voice message that mira could transcribe, so the user is the
    // one difference. The codes are those in the answer's body.
    const Case refused[] = {
        {"not a member", &juno, path, 403},
        {"not a voice", &mira, "/api/im/messages/" + text + "/transcribe", 400},
        {"no such message", &mira, "/api/im/messages/m999999/transcribe", 404},
    };
    for (const auto& c : refused)
        EXPECT_EQ(c.user->call("POST", c.path)["code"], c.code) << c.name;

    // The switch names no message. It is turned off again to show that the same request then
    // succeeds.
    ASSERT_EQ(t.control("POST", "/voice/config", R"({"fail": true})").status, 200u);
    EXPECT_EQ(mira.call("POST", path)["code"], 500);
    ASSERT_EQ(t.control("POST", "/voice/config", R"({"fail": false})").status, 200u);
    EXPECT_EQ(mira.call("POST", path)["code"], 0);
}

} // namespace
} // namespace lurq::devserver::testing
