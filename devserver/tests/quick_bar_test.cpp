/*
 * Checks the pinned sets of the quick bar: a default set for the user and sets of single chats,
 * each with its own etag. Plain writes carry their condition in headers, If-None-Match with a star
 * to create and If-Match with the last etag to replace or delete, while promote takes both etags
 * in its body. The stall tests set a delay through config and check the stored record beside the
 * answer, because a stalled write is kept at once.
 */
#include <gtest/gtest.h>

#include "test_support.hpp"

namespace lurq::devserver::testing
{
namespace
{

using nlohmann::json;

// The path of the default set; a chat's own set lies below it.
const std::string k_bar = "/api/me/quick-bar";

struct QuickBar
{
    QuickBar() : token(t.sign_in("100001")["accessToken"].get<std::string>()) {}

    http::Response write(const std::string& method, const std::string& path, const json& body,
                         const std::vector<std::pair<std::string, std::string>>& headers)
    {
        // A null body is sent as an empty string and not as the text "null"; the DELETE below
        // depends on this.
        return t.call_as(token, method, path, body.is_null() ? std::string() : body.dump(), headers);
    }
    // Works on a copy and adds the user. An empty object changes nothing and so serves to read the
    // switch.
    json config(const json& body)
    {
        json with_user = body;
        with_user["userNo"] = "100001";
        return body_of(t.control("POST", "/quick-bar/config", with_user.dump()));
    }

    // Has to stay above token, whose initialiser signs in through it.
    TestApp t;
    std::string token;
};

TEST(QuickBarStall, KeepsEachWriteAtOnceButAnswersItOnlyAfterTheStall)
{
    QuickBar q;
    ASSERT_EQ(q.config({{"stallMs", 11000}})["code"], 0);
    const json pins = {{"v", 1}, {"pinned", {"private"}}};

    auto first = q.write("PUT", k_bar, pins, {{"If-None-Match", "*"}});
    EXPECT_EQ(body_of(first)["code"], 0);
    // The stall is read from the delay noted on the response, not measured with a clock.
    EXPECT_EQ(first.delay_ms, 11000u);

    // the client gave up waiting and reads again: the read answers at once and already holds the set
    auto read = q.t.call_as(q.token, "GET", k_bar);
    EXPECT_EQ(read.delay_ms, 0u);
    const json record = body_of(read)["data"];
    EXPECT_EQ(record["pinned"], json({"private"}));

    const std::string chat = k_bar + "/chats/conv-group-1001";
    auto chat_write = q.write("PUT", chat, pins, {{"If-None-Match", "*"}});
    EXPECT_EQ(chat_write.delay_ms, 11000u);
    const std::string chat_etag = body_of(chat_write)["data"]["etag"].get<std::string>();
    // The condition is the etag from the chat's own write, which is valid even though that answer
    // was stalled.
    auto removal = q.write("DELETE", chat, nullptr, {{"If-Match", chat_etag}});
    EXPECT_EQ(body_of(removal)["data"]["deleted"], true);
    EXPECT_EQ(removal.delay_ms, 11000u);

    // switched off, writes answer at once again
    ASSERT_EQ(q.config({{"stallMs", 0}})["code"], 0);
    // The etag from the earlier read still matches, because writing and deleting the chat's set
    // left the default set alone.
    auto later = q.write("PUT", k_bar, {{"v", 1}, {"pinned", json::array()}}, {{"If-Match", record["etag"]}});
    EXPECT_EQ(body_of(later)["code"], 0);
    EXPECT_EQ(later.delay_ms, 0u);
}

TEST(QuickBarStall, RefusesStallsOutsideItsRangeAndKeepsTheSwitchAsItWas)
{
    QuickBar q;
    ASSERT_EQ(q.config({{"stallMs", 11000}})["code"], 0);
    // The first two lie one step outside the ends of the range, 0 and 60000; the others are text
    // and a fraction.
    const json refused[] = {{{"stallMs", -1}}, {{"stallMs", 60001}}, {{"stallMs", "long"}}, {{"stallMs", 1.5}}};
    for (const auto& body : refused)
        EXPECT_EQ(q.config(body)["code"], 400) << body.dump();
    EXPECT_EQ(q.config(json::object())["data"]["stallMs"], 11000);
}

TEST(QuickBarPromote, MakesAChatsSetTheDefaultOnlyAgainstBothTagsLastRead)
{
    QuickBar q;
    const json defaults =
        body_of(q.write("PUT", k_bar, {{"v", 1}, {"pinned", {"reminder"}}}, {{"If-None-Match", "*"}}));
    const std::string default_etag = defaults["data"]["etag"].get<std::string>();
    const std::string chat = k_bar + "/chats/conv-group-1001";
    const json own =
        body_of(q.write("PUT", chat, {{"v", 1}, {"pinned", {"private", "reminder"}}}, {{"If-None-Match", "*"}}));
    const std::string chat_etag = own["data"]["etag"].get<std::string>();

    // a stale default tag is refused and changes nothing
    auto stale = q.write("POST", chat + "/promote", {{"chatEtag", chat_etag}, {"defaultEtag", "qb-0"}}, {});
    EXPECT_EQ(body_of(stale)["code"], 409);

    // The chat's etag is the one used in the refused attempt, so success here also shows that the
    // attempt left the chat's set in place.
    auto promoted =
        body_of(q.write("POST", chat + "/promote", {{"chatEtag", chat_etag}, {"defaultEtag", default_etag}}, {}));
    ASSERT_EQ(promoted["code"], 0);
    EXPECT_EQ(promoted["data"]["default"]["pinned"], json({"private", "reminder"}));
    // Promoting moves the set: it replaces the default and is removed from the chat in the same
    // call, which is why the record lists no chats afterwards.
    EXPECT_EQ(promoted["data"]["deleted"], true);
    const json record = body_of(q.t.call_as(q.token, "GET", k_bar))["data"];
    EXPECT_EQ(record["pinned"], json({"private", "reminder"}));
    EXPECT_EQ(record["etag"], promoted["data"]["default"]["etag"]);
    EXPECT_TRUE(record["chats"].empty());

    // the chat has no set of its own any more
    auto again = q.write("POST", chat + "/promote", {{"chatEtag", chat_etag}, {"defaultEtag", record["etag"]}}, {});
    // The default etag is up to date this time, so the refusal comes from the chat's side.
    EXPECT_EQ(body_of(again)["code"], 409);
}

} // namespace
} // namespace lurq::devserver::testing
