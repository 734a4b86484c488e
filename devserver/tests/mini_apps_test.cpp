/*
 * Checks which mini apps the catalogue offers for a client's protocol number and, optionally, a
 * conversation. A table of queries runs through one parameterised test that compares status and
 * app keys; a separate test looks at the fields of a single item.
 */
#include <gtest/gtest.h>

#include "test_support.hpp"

namespace lurq::devserver::testing
{
namespace
{

using nlohmann::json;

// Keeps the server's order, so comparisons also check the sorting. The parsed body is held in a
// variable because the loop walks references into it.
std::vector<std::string> keys_of(const http::Response& response)
{
    std::vector<std::string> keys;
    const json body = body_of(response);
    for (const auto& item : body["data"]["items"])
        keys.push_back(item["appKey"].get<std::string>());
    return keys;
}

// The query is appended to the common one and so begins with an ampersand; keys stay empty for
// refusals, where they are not compared.
struct CatalogueCase
{
    const char* name;
    std::string query;
    unsigned status;
    std::vector<std::string> keys;
};

class MiniAppCatalogue : public ::testing::TestWithParam<CatalogueCase>
{
};

TEST_P(MiniAppCatalogue, AnswersTheAppsTheClientsBridgeCanSpeak)
{
    TestApp t;
    const std::string token = t.sign_in("100001")["accessToken"].get<std::string>();
    const auto answer = t.call_as(token, "GET", "/api/mini-apps?" + common_query() + GetParam().query);
    EXPECT_EQ(answer.status, GetParam().status);
    if (GetParam().status == 200u)
        EXPECT_EQ(keys_of(answer), GetParam().keys);
}

INSTANTIATE_TEST_SUITE_P(
    Scopes, MiniAppCatalogue,
    ::testing::Values(CatalogueCase{"general", "&supportedProtocol=2", 200u, {"tarot"}},
                      CatalogueCase{"island",
                                    "&supportedProtocol=4&conversationId=conv-group-1001",
                                    200u,
                                    {"tarot", "focus-timer", "sea-quiz"}},
                      CatalogueCase{"notAMember", "&supportedProtocol=4&conversationId=conv-group-9999", 403u, {}},
                      CatalogueCase{"badProtocol", "&supportedProtocol=x", 400u, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MiniAppCatalogueItems, CarryNamesPerLocaleAndNoPins)
{
    TestApp t;
    const std::string token = t.sign_in("100001")["accessToken"].get<std::string>();
    // Protocol 2 without a conversation lists tarot alone, so the first item is known.
    const json item = body_of(
        t.call_as(token, "GET", "/api/mini-apps?" + common_query() + "&supportedProtocol=2"))["data"]["items"][0];
    EXPECT_EQ(item["kind"], "tool");
    EXPECT_EQ(item["name"]["zh-CN"], "塔罗");
    EXPECT_EQ(item["pinned"], false);
}

} // namespace
} // namespace lurq::devserver::testing
