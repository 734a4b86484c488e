/*
 * Covers what a member can change about an island: its name, the agent's personality, the reply
 * intensity, membership and the private chat. Changes go through the user's API calls, and several
 * are read back from the island's card or from the setting's own route. The helpers look up a card
 * by island number and unwrap the envelope code of a raw response.
 */
#include <gtest/gtest.h>

#include "http/request.hpp"
#include "im_support.hpp"

namespace lurq::devserver::testing
{
namespace
{

using nlohmann::json;

// Gives a JSON null when the island is not listed, which is what the comparisons with nullptr rely
// on. The extra query follows an existing parameter, so it has to start with an ampersand.
json card_of(const ImUser& user, const std::string& space_no, const std::string& query = "")
{
    for (const auto& card : user.data("GET", "/api/spaces?avatarScope=global" + query))
        if (card["spaceNo"] == space_no)
            return card;
    return nullptr;
}

int envelope_code(const http::Response& response)
{
    return json::parse(response.body)["code"].get<int>();
}

TEST(IslandSettings, RenameKeepsTheWidthLimitOfSeventyTwoUnits)
{
    TestApp t;
    ImUser mira(t, "100001");
    struct Case
    {
        std::string name;
        int code;
    };
    // The repeated character is three bytes in UTF-8 but counts as two units: 36 of them make 72
    // and pass, a 37th makes 74 and is refused, while 72 Latin letters at one unit each just fit.
    // Counting bytes would already refuse the first name, at 108.
    std::string chinese_36;
    for (int i = 0; i < 36; ++i)
        chinese_36 += "\xE4\xB9\xA6";
    const Case cases[] = {
        {chinese_36, 0},
        {chinese_36 + "\xE4\xB9\xA6", 400},
        {std::string(72, 'a'), 0},
        {"   ", 400},
    };
    for (const auto& c : cases)
    {
        const json answer = mira.call("PATCH", "/api/im/groups/conv-group-1002", {{"displayName", c.name}});
        EXPECT_EQ(answer["code"], c.code) << c.name;
        if (c.code == 0)
        {
            EXPECT_EQ(card_of(mira, "1002")["group"]["title"], c.name);
        }
    }
    // A pair island's private chat is not a group.
    EXPECT_NE(mira.call("PATCH", "/api/im/groups/conv-ai-1002-100001", {{"displayName", "x"}})["code"], 0);
}

TEST(IslandSettings, AChangedPersonalityNeedsAKeyAndARepeatedKeyAnswersTheFirstWrite)
{
    TestApp t;
    ImUser mira(t, "100001");
    // Returns the raw response, since the key travels as a header that ImUser::call cannot set; an
    // empty key leaves the header out.
    const auto put = [&](const std::string& persona, const std::string& key)
    {
        std::vector<std::pair<std::string, std::string>> headers{{"Content-Type", "application/json"}};
        if (!key.empty())
            headers.emplace_back("Idempotency-Key", key);
        return t.call_as(mira.token, "PUT", "/api/spaces/1002/agent/persona",
                         json({{"conversationId", "conv-group-1002"}, {"persona", persona}}).dump(), headers);
    };
    EXPECT_EQ(mira.data("GET", "/api/spaces/1002/agent/personas")["current"], nullptr);
    // Nothing is chosen yet, so this first choice passes without a key; replacing WARM on the next
    // line does not.
    EXPECT_EQ(envelope_code(put("WARM", "")), 0);
    EXPECT_EQ(envelope_code(put("PLAYFUL", "")), 400);
    EXPECT_EQ(envelope_code(put("PLAYFUL", "k-1")), 0);
    EXPECT_EQ(envelope_code(put("PLAYFUL", "k-1")), 0); // a retry of the same change
    EXPECT_NE(envelope_code(put("CALM", "k-1")), 0);    // a key is one change only
    // The refused CALM must not have replaced the value written under k-1.
    EXPECT_EQ(mira.data("GET", "/api/spaces/1002/agent/personas")["current"], "PLAYFUL");
    EXPECT_EQ(card_of(mira, "1002")["agent"]["persona"], "PLAYFUL");
    // A fresh key, so the refusal can come only from the unknown personality.
    EXPECT_EQ(envelope_code(put("NOPE", "k-2")), 400);
}

TEST(IslandSettings, ReplyIntensityIsOneOfTwo)
{
    TestApp t;
    ImUser mira(t, "100001");
    const std::string path = "/api/im/groups/conv-group-1002/reply-intensity";
    EXPECT_EQ(mira.data("GET", path)["intensity"], "MODERATE");
    EXPECT_EQ(mira.data("PUT", path, {{"intensity", "ACTIVE"}})["intensity"], "ACTIVE");
    EXPECT_EQ(mira.call("PUT", path, {{"intensity", "LOUD"}})["code"], 400);
    // The refused value leaves the earlier choice in place.
    EXPECT_EQ(mira.data("GET", path)["intensity"], "ACTIVE");
}

TEST(IslandSettings, LeavingAndRemovingAFriend)
{
    struct Case
    {
        const char* name;
        const char* method_path;
        json body;
        bool listed_after;
        bool archived_after;
    };
    // Removing the friend with keep set hides the island from the plain list but still shows it
    // when archived ones are asked for; the other two ways drop it from both.
    const Case cases[] = {
        {"leave", "/api/spaces/1001/leave", nullptr, false, false},
        {"remove and keep", "/api/friend/100002/delete", {{"keep", true}}, false, true},
        {"remove without keeping", "/api/friend/100002/delete", {{"keep", false}}, false, false},
    };
    // Each case starts its own server, because the one before has already taken the user out of
    // island 1001.
    for (const auto& c : cases)
    {
        TestApp t;
        ImUser mira(t, "100001");
        ImUser theo(t, "100002");
        EXPECT_EQ(mira.call("POST", c.method_path, c.body)["code"], 0) << c.name;
        EXPECT_EQ(card_of(mira, "1001") != nullptr, c.listed_after) << c.name;
        EXPECT_EQ(card_of(mira, "1001", "&includeArchived=true") != nullptr, c.archived_after) << c.name;
        // The other member keeps the island however the first one left.
        EXPECT_NE(card_of(theo, "1001"), nullptr) << c.name;
    }
}

TEST(IslandSettings, ThePrivateChatOfTheIslandIsTheMembersOwn)
{
    TestApp t;
    ImUser mira(t, "100001");
    EXPECT_EQ(mira.data("POST", "/api/spaces/1002/direct-ai")["conversationId"], "conv-ai-1002-100001");
    EXPECT_NE(mira.call("POST", "/api/spaces/1003/direct-ai")["code"], 0);
}

} // namespace
} // namespace lurq::devserver::testing
