/*
 * Checks the fake object store from signature to download, and the migration that gives older data
 * folders their conversations. The upload test asks for a signed form, posts it with single fields
 * altered, then intact, and reads the result back both through the control routes and as a client
 * would. Its steps share one server and build on each other: the clock, the deny switch and the
 * list of attempts carry over to the end.
 */
#include <gtest/gtest.h>

#include "db/migrations.hpp"
#include "im_support.hpp"
#include "util/base64url.hpp"

namespace lurq::devserver::testing
{
namespace
{

using nlohmann::json;

// Builds the multipart body by hand. The boundary must match the one in the Content-Type header
// that the post helper sends, and the file part comes last, after the signed fields.
std::string form(const std::map<std::string, std::string>& fields, const std::string& file)
{
    std::string body;
    for (const auto& [name, value] : fields)
        body += "--B0undary\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
    body += "--B0undary\r\nContent-Disposition: form-data; name=\"file\"; filename=\"photo.jpg\"\r\nContent-Type: "
            "image/jpeg\r\n\r\n" +
            file + "\r\n--B0undary--\r\n";
    return body;
}

TEST(ObjectStore, TheSignedFormIsCheckedLikeTheRealStore)
{
    TestApp t;
    ImUser mira(t, "100001");
    const json signature =
        mira.data("GET", "/api/attachment/oss/signature?scene=message_image&fileName=my%20photo.jpg&conversationId="
                         "conv-group-1002");
    const std::string host = signature["host"];
    ASSERT_EQ(host, "http://127.0.0.1:8787/oss");
    const std::map<std::string, std::string> good = {{"key", signature["objectKey"]},
                                                     {"policy", signature["policy"]},
                                                     {"OSSAccessKeyId", signature["accessKeyId"]},
                                                     {"signature", signature["signature"]},
                                                     {"success_action_status", "200"}};
    // The length is given because the bytes include a zero: four marker bytes and ten of text make
    // 14, while a plain literal would end after three.
    const std::string bytes("\xFF\xD8\xFF\x00jpeg bytes", 14);
    auto post =
        [&](std::map<std::string, std::string> fields, std::vector<std::pair<std::string, std::string>> headers = {})
    {
        headers.emplace_back("Content-Type", "multipart/form-data; boundary=B0undary");
        return t.call("POST", "/oss", form(fields, bytes), headers);
    };
    struct Case
    {
        std::string name;
        std::string field;
        std::string value;
        unsigned status;
    };
    // Each case spoils one field of an otherwise good form, so each 403 shows that this very field
    // is checked.
    const Case cases[] = {
        {"another key", "key", "message_image/other.jpg", 403},
        {"a forged policy", "policy", util::base64_encode(R"({"objectKey":"x"})"), 403},
        {"a wrong signature", "signature", "AAAA", 403},
        {"another status", "success_action_status", "201", 403},
        {"another access key", "OSSAccessKeyId", "someone", 403},
    };
    for (const auto& c : cases)
    {
        auto fields = good;
        fields[c.field] = c.value;
        EXPECT_EQ(post(fields).status, c.status) << c.name;
    }
    const auto stored = post(good, {{"Origin", "lurq://localhost"}});
    EXPECT_EQ(stored.status, 200u);
    // Exactly one such header may be present; browsers reject a response that repeats it.
    EXPECT_EQ(std::count_if(stored.headers.begin(), stored.headers.end(),
                            [](const auto& h) { return h.first == "Access-Control-Allow-Origin"; }),
              1);
    const json object = body_of(t.control("GET", "/oss/object?key=" + http::url_encode(good.at("key"))))["data"];
    EXPECT_EQ(object["base64"], util::base64_encode(bytes));
    EXPECT_EQ(object["contentType"], "image/jpeg");
    // The form upload needs no bearer token, and the store records whether one was sent along.
    EXPECT_EQ(object["authorizationSeen"], false);
    const auto served = t.call("GET", "/oss/" + good.at("key"));
    EXPECT_EQ(served.body, bytes);
    EXPECT_EQ(served.content_type, "image/jpeg");

    // The same key is posted again, this time with the header, and the record for that key must
    // now say so.
    post(good, {{"Authorization", "Bearer " + mira.token}});
    EXPECT_EQ(
        body_of(t.control("GET", "/oss/object?key=" + http::url_encode(good.at("key"))))["data"]["authorizationSeen"],
        true);

    // Sixteen minutes are enough for the policy to run out, so the form that worked before is
    // refused.
    t.advance_ms(16 * 60 * 1000);
    EXPECT_EQ(post(good).status, 403u) << "an expired policy";

    t.control("POST", "/oss/config", R"({"deny":true})");
    const auto denied = post(good);
    EXPECT_EQ(denied.status, 403u);
    EXPECT_NE(denied.body.find("denied"), std::string::npos);
    const json attempts = body_of(t.control("GET", "/oss/uploads"))["data"];
    // Five spoiled forms, two accepted uploads, the expired one and the denied one make nine;
    // refused attempts are listed as well.
    EXPECT_EQ(attempts.size(), 9u);
    EXPECT_EQ(attempts.back()["reason"], "denied");
    // An unknown scene is a bad request, whereas a known scene for a conversation closed to this
    // user is forbidden.
    EXPECT_EQ(mira.call("GET", "/api/attachment/oss/signature?scene=other&fileName=a")["code"], 400);
    EXPECT_EQ(mira.call("GET", "/api/attachment/oss/signature?scene=message_image&fileName=a&conversationId=conv-group-"
                               "1003")["code"],
              403);
}

TEST(Migration, OlderDataFoldersGetTheirConversations)
{
    TempDir dir;
    db::Database db;
    ASSERT_TRUE(db.open(dir.path() + "/old.sqlite"));
    // Stops at the first schema version, so the rows below are inserted as an old folder would
    // hold them; the call without a number then runs the remaining steps over them.
    ASSERT_TRUE(db::migrate(db, 1));
    db.exec_script(R"sql(
INSERT INTO users (user_no, created_at) VALUES ('1', 0), ('2', 0);
INSERT INTO spaces (space_no, kind, status, group_conversation_id, owner_user_no, agent_name, created_at)
    VALUES ('9', 'PAIR', 'ACTIVE', 'conv-group-9', '1', 'Octo', 0);
INSERT INTO space_members (space_no, user_no, person_no, direct_ai_conversation_id, joined_at)
    VALUES ('9', '1', 'p1', 'conv-ai-9-1', 0), ('9', '2', 'p2', 'conv-ai-9-2', 0);
)sql");
    ASSERT_TRUE(db::migrate(db));
    const auto conversations = db.query("SELECT conversation_id, type FROM conversations ORDER BY conversation_id");
    // One group chat and a private chat for each of the two members. Sorted by id, the private
    // ones come first and the group is at index 2.
    ASSERT_EQ(conversations.size(), 3u);
    EXPECT_EQ(conversations[0]["type"], "DIRECT_AI");
    EXPECT_EQ(conversations[2]["conversation_id"], "conv-group-9");
    // Two member rows lead to four participants in the group and two in a private chat, so the
    // migration adds more than the users themselves.
    EXPECT_EQ(db.query("SELECT 1 FROM participants WHERE conversation_id = 'conv-group-9'").size(), 4u);
    EXPECT_EQ(db.query("SELECT 1 FROM participants WHERE conversation_id = 'conv-ai-9-2'").size(), 2u);
}

} // namespace
} // namespace lurq::devserver::testing
