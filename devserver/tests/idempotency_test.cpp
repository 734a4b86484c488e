/*
 * Submits feedback under Idempotency-Key headers and checks that a key is bound to one user and
 * one body. The same request again gets the first answer back, while another body under that key
 * gets 409.
 */
#include <gtest/gtest.h>

#include "test_support.hpp"

namespace lurq::devserver::testing
{
namespace
{

using nlohmann::json;

TEST(Idempotency, ARepeatReplaysTheAnswerAndAnotherBodyConflicts)
{
    TestApp t;
    const std::string mira = t.sign_in("100001")["accessToken"];
    const std::string theo = t.sign_in("100002")["accessToken"];
    auto submit = [&](const std::string& token, const std::string& key, const std::string& content)
    {
        return t.call_as(token, "POST", "/api/feedback/submit",
                         json{{"content", content}, {"category", nullptr}}.dump(), {{"Idempotency-Key", key}});
    };
    const auto first = submit(mira, "key-1", "hello");
    ASSERT_EQ(body_of(first)["code"], 0);
    struct Case
    {
        std::string name;
        std::string token;
        std::string key;
        std::string content;
        int code;
        bool same_answer;
    };
    // The replay and the conflict add no row. Mira's key-2 and Theo's key-1 add one each, which
    // makes three with the first submission.
    const Case cases[] = {
        {"same key and body replays", mira, "key-1", "hello", 0, true},
        {"same key, other body conflicts", mira, "key-1", "changed", 409, false},
        {"another key is a new write", mira, "key-2", "hello", 0, false},
        {"the key is per user", theo, "key-1", "changed", 0, false},
    };
    for (const auto& c : cases)
    {
        const auto response = submit(c.token, c.key, c.content);
        EXPECT_EQ(body_of(response)["code"], c.code) << c.name;
        // Code 0 alone cannot tell a replay from a new write, so the raw bodies are compared: a
        // replay repeats the first answer byte for byte.
        EXPECT_EQ(response.body == first.body, c.same_answer) << c.name;
    }
    // Only the three fresh writes reached the store.
    EXPECT_EQ(t.app->db().query("SELECT id FROM feedback").size(), 3u);
}

} // namespace
} // namespace lurq::devserver::testing
