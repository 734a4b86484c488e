/*
 * Checks the private-mode settings of a user: reading them, saving them against a version,
 * refusing loose saves, and the island check that other users can ask for. Each test builds its
 * own Privacy fixture, which starts a fresh app and signs in three users, so no version or fault
 * carries over from one test to the next. Saves go out as Mira through put, and the stored result
 * is read back with get, because faults set through the control calls can make the answer to a
 * save differ from what was kept.
 */
#include <gtest/gtest.h>

#include "test_support.hpp"

namespace lurq::devserver::testing
{
namespace
{

using nlohmann::json;

struct Privacy
{
    // Has to stay above the tokens: members are initialised in the order of declaration, and each
    // token comes from a sign-in through t.
    TestApp t;
    std::string mira = t.sign_in("100001")["accessToken"];
    std::string theo = t.sign_in("100002")["accessToken"];
    std::string noa = t.sign_in("100005")["accessToken"];

    // Returns the whole envelope, so a test can look at either data or code.
    json get(const std::string& token, const std::string& path = "/api/me/private-mode")
    {
        return body_of(t.call_as(token, "GET", path));
    }
    // Returns the raw response, since the tests need its status and delay as well as its body.
    http::Response put(const json& body) { return t.call_as(mira, "PUT", "/api/me/private-mode", body.dump()); }
};

TEST(PrivateMode, StartsOffAtVersionZeroAndSavesAgainstTheVersion)
{
    Privacy p;
    EXPECT_EQ(p.get(p.mira)["data"], (json{{"userNo", "100001"},
                                           {"socialHidden", false},
                                           {"oysterDisabled", false},
                                           {"numberSearchDisabled", false},
                                           {"hideMessageDetails", false},
                                           {"version", 0},
                                           {"dockTabVisible", false}}));
    auto saved = body_of(p.put({{"expectedVersion", 0}, {"hideMessageDetails", true}}));
    EXPECT_EQ(saved["data"]["version"], 1);
    EXPECT_EQ(saved["data"]["hideMessageDetails"], true);
    EXPECT_EQ(p.get(p.mira)["data"]["hideMessageDetails"], true);

    // Version 0 is out of date after the first save. The read that follows shows that the refused
    // save changed nothing.
    auto stale = p.put({{"expectedVersion", 0}, {"oysterDisabled", true}});
    EXPECT_EQ(stale.status, 409u);
    EXPECT_EQ(p.get(p.mira)["data"]["oysterDisabled"], false);
}

TEST(PrivateMode, RefusesUpdatesThatAreNotStrict)
{
    // One broken rule for each body: no version, no setting to change, a negative version, text in
    // place of a boolean, and a field that is not a setting.
    const json bodies[] = {
        {{"oysterDisabled", true}},
        {{"expectedVersion", 0}},
        {{"expectedVersion", -1}, {"oysterDisabled", true}},
        {{"expectedVersion", 0}, {"oysterDisabled", "yes"}},
        {{"expectedVersion", 0}, {"oysterDisabled", true}, {"userNo", "100002"}},
    };
    Privacy p;
    for (const auto& body : bodies)
        EXPECT_EQ(p.put(body).status, 400u) << body.dump();
    // Still 0 after all the refusals, so none of them was partly applied.
    EXPECT_EQ(p.get(p.mira)["data"]["version"], 0);
}

TEST(PrivateMode, AnIslandIsProtectedWhenAnyMemberLeftTheGame)
{
    Privacy p;
    p.put({{"expectedVersion", 0}, {"oysterDisabled", true}});
    const std::pair<std::string, bool> cases[] = {{"1001", true}, {"1002", true}, {"1003", false}};
    // The trailing underscore keeps the name clear of the C++ keyword.
    for (const auto& [space_no, protected_] : cases)
    {
        EXPECT_EQ(p.get(p.theo, "/api/me/private-mode/islands/" + space_no)["data"],
                  (json{{"spaceNo", space_no}, {"protectedByPrivateMode", protected_}}))
            << space_no;
    }
    // The same island that Theo can ask about is a 404 for Noa, so the answer depends on who asks.
    EXPECT_EQ(p.get(p.noa, "/api/me/private-mode/islands/1001")["code"], 404);
}

TEST(PrivateMode, FaultsChangeWhatTheSaveAnswers)
{
    struct Case
    {
        const char* name;
        json faults;
        // The version the answer claims, which need not be the stored one: with sameVersion it
        // stays at 0.
        int answered_version;
        // The value of oysterDisabled in the answer; false contradicts the true that was sent.
        bool echoed;
        std::string owner;
        unsigned delay_ms;
    };
    const Case cases[] = {
        {"same version", {{"sameVersion", true}}, 0, true, "100001", 0},
        {"wrong echo", {{"wrongEcho", true}}, 1, false, "100001", 0},
        {"another owner", {{"otherUserNo", "100002"}}, 1, true, "100002", 0},
        {"slow", {{"delayMs", 16000}}, 1, true, "100001", 16000},
    };
    for (const auto& c : cases)
    {
        // A new fixture for each case, because each save is made against version 0.
        Privacy p;
        ASSERT_EQ(body_of(p.t.control("POST", "/privacy/faults", c.faults.dump()))["code"], 0) << c.name;
        auto response = p.put({{"expectedVersion", 0}, {"oysterDisabled", true}});
        auto data = body_of(response)["data"];
        EXPECT_EQ(data["version"], c.answered_version) << c.name;
        EXPECT_EQ(data["oysterDisabled"], c.echoed) << c.name;
        EXPECT_EQ(data["userNo"], c.owner) << c.name;
        EXPECT_EQ(response.delay_ms, c.delay_ms) << c.name;
        // The change itself is kept in every case.
        p.t.control("DELETE", "/privacy/faults");
        // Read only after the faults are gone, so this is the stored value and not an altered
        // answer.
        EXPECT_EQ(p.get(p.mira)["data"]["oysterDisabled"], true) << c.name;
    }
}

TEST(PrivateMode, FaultsWearOffAfterTheirTimesAndOnReset)
{
    Privacy p;
    // With times at 1 the fault alters a single answer: the first read names 100009, the second
    // 100001 again.
    p.t.control("POST", "/privacy/faults", json{{"otherUserNo", "100009"}, {"times", 1}}.dump());
    EXPECT_EQ(p.get(p.mira)["data"]["userNo"], "100009");
    EXPECT_EQ(p.get(p.mira)["data"]["userNo"], "100001");
    // No times is given and no read follows, so it is the reset that has to clear this fault.
    p.t.control("POST", "/privacy/faults", json{{"otherUserNo", "100009"}}.dump());
    p.t.control("POST", "/reset");
    EXPECT_EQ(body_of(p.t.control("GET", "/privacy/faults"))["data"]["otherUserNo"], "");
    EXPECT_EQ(body_of(p.t.control("POST", "/privacy/faults", json{{"delayMs", "long"}}.dump()))["code"], 400);
}

TEST(PrivateMode, AnotherDeviceChangesTheSettings)
{
    Privacy p;
    // This change needs neither Mira's token nor an expected version, yet it moves the version
    // from 0 to 1 as a save of her own does.
    auto changed = body_of(
        p.t.control("POST", "/privacy/settings", json{{"userNo", "100001"}, {"numberSearchDisabled", true}}.dump()));
    EXPECT_EQ(changed["data"]["version"], 1);
    EXPECT_EQ(p.get(p.mira)["data"]["numberSearchDisabled"], true);
}

} // namespace
} // namespace lurq::devserver::testing
