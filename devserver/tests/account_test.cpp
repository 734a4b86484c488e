/*
 * Exercises the account endpoints under /api/me over HTTP: notification settings, small per-user
 * flags, and the change of the sign-in email. Each test builds its own TestApp and signs a seeded
 * user in, then passes the access token with its calls. Most checks read the code in the JSON
 * body, where 0 means success, and later reads confirm what a write did or did not store.
 */
#include <gtest/gtest.h>

#include "test_support.hpp"

namespace lurq::devserver::testing
{
namespace
{

using nlohmann::json;

// Reads the defaults, sends one good and three bad updates, then reads again to see which of them
// took effect.
TEST(AccountData, NotificationSettingsKeepDefaultsAndRejectWrongTypes)
{
    TestApp t;
    const std::string token = t.sign_in("100001")["accessToken"];
    json settings = body_of(t.call_as(token, "GET", "/api/me/notification-settings"))["data"];
    EXPECT_EQ(settings, (json{{"imMessageEnabled", true},
                              {"friendEnabled", true},
                              {"desktopMutePhoneEnabled", false},
                              {"dockEnabled", true},
                              {"dockTabVisible", true}}));
    struct Case
    {
        json body;
        int code;
    };
    // The accepted body leaves out both dock fields, so those are optional, while the third case
    // shows that imMessageEnabled is required. The last sends the number 1 for a flag, which is
    // not taken as true.
    const Case cases[] = {
        {{{"imMessageEnabled", false}, {"friendEnabled", true}, {"desktopMutePhoneEnabled", true}}, 0},
        {{{"imMessageEnabled", "no"}, {"friendEnabled", true}}, 400},
        {{{"friendEnabled", true}}, 400},
        {{{"imMessageEnabled", true}, {"friendEnabled", true}, {"dockEnabled", 1}}, 400},
    };
    for (const auto& c : cases)
        EXPECT_EQ(body_of(t.call_as(token, "PUT", "/api/me/notification-settings", c.body.dump()))["code"], c.code)
            << c.body.dump();
    settings = body_of(t.call_as(token, "GET", "/api/me/notification-settings"))["data"];
    // The fourth body carried imMessageEnabled as true, so false here shows that a refused update
    // stores none of its fields, not even the valid ones.
    EXPECT_EQ(settings["imMessageEnabled"], false);
    EXPECT_EQ(settings["desktopMutePhoneEnabled"], true);
    // No update named this field, so it still has its default.
    EXPECT_EQ(settings["dockTabVisible"], true);
}

TEST(AccountData, SmallFlagsAndClaims)
{
    TestApp t;
    const std::string token = t.sign_in("100001")["accessToken"];
    EXPECT_EQ(body_of(t.call_as(token, "GET", "/api/me/reminder-quick-opened"))["data"]["opened"], false);
    // The body is empty: the call itself sets the flag, and there is no value to send.
    EXPECT_EQ(body_of(t.call_as(token, "PUT", "/api/me/reminder-quick-opened", "{}"))["code"], 0);
    EXPECT_EQ(body_of(t.call_as(token, "GET", "/api/me/reminder-quick-opened"))["data"]["opened"], true);
    EXPECT_EQ(body_of(t.call_as(token, "PUT", "/api/me/display-locale", R"({"mode":"ko"})"))["data"]["mode"], "ko");
    EXPECT_EQ(body_of(t.call_as(token, "PUT", "/api/me/display-locale", R"({"mode":"fr"})"))["code"], 400);
    const std::string claim = "/api/me/app-review/claim?appVersion=1.11.1";
    EXPECT_EQ(body_of(t.call_as(token, "POST", claim, R"({"giftRecordId":"g1"})"))["data"],
              (json{{"granted", true}, {"reason", "GRANTED"}}));
    // Repeating the claim with the same gift record and app version grants nothing the second
    // time.
    EXPECT_EQ(body_of(t.call_as(token, "POST", claim, R"({"giftRecordId":"g1"})"))["data"]["granted"], false);
    EXPECT_EQ(body_of(t.call_as(token, "GET", "/api/me/desktop-presence"))["data"],
              (json{{"online", false}, {"clientTypes", json::array()}}));
}

// Walks one request from creation to commit. The order matters: each code has to be sent before
// last_code can find it, and both must be verified before the commit.
TEST(AccountData, EmailChangeNeedsBothCodesBeforeCommit)
{
    TestApp t;
    const std::string token = t.sign_in("100003")["accessToken"];
    const std::string base = "/api/me/email-change";
    auto post = [&](const std::string& path, const json& body)
    { return body_of(t.call_as(token, "POST", base + path, body.dump())); };
    EXPECT_EQ(body_of(t.call_as(token, "GET", base))["data"]["currentEmail"], "juno@lurq.test");
    // This address already belongs to another seeded user, so the request conflicts.
    EXPECT_EQ(post("/requests", {{"mode", "SELF_SERVICE"}, {"targetEmail", "mira@lurq.test"}})["code"], 409);
    // The spaces and capitals are deliberate: the stored target must come back trimmed and in
    // lower case, and later codes are looked up under that form.
    const json created = post("/requests", {{"mode", "SELF_SERVICE"}, {"targetEmail", " Juno2@Lurq.test "}});
    ASSERT_EQ(created["code"], 0) << created.dump();
    EXPECT_EQ(created["data"]["status"], "CREATED");
    EXPECT_EQ(created["data"]["targetEmail"], "juno2@lurq.test");
    const std::string id = created["data"]["id"];
    // Nothing is verified yet, so the commit is refused; the request stays usable for the steps
    // below.
    EXPECT_EQ(post("/" + id + "/commit", json::object())["code"], 409);
    // The OLD code goes to the current address and the NEW one to the target, which proves control
    // of both mailboxes.
    post("/" + id + "/send-code", {{"purpose", "OLD"}});
    EXPECT_EQ(post("/" + id + "/verify-code", {{"purpose", "OLD"}, {"code", t.last_code("juno@lurq.test")}})["code"],
              0);
    post("/" + id + "/send-code", {{"purpose", "NEW"}});
    const json verified =
        post("/" + id + "/verify-code", {{"purpose", "NEW"}, {"code", t.last_code("juno2@lurq.test")}});
    EXPECT_TRUE(verified["data"]["newVerifiedUntil"].is_string());
    EXPECT_EQ(post("/" + id + "/commit", json::object())["data"]["status"], "COMPLETED");
    // Committing signs the account out everywhere; the new address signs in.
    EXPECT_EQ(t.call_as(token, "GET", "/api/spaces").status, 401u);
    t.call("POST", "/api/auth/send-email-otp?email=juno2%40lurq.test");
    const json login = body_of(
        t.call("POST", "/api/auth/verify-email-otp?email=juno2%40lurq.test&otp=" + t.last_code("juno2@lurq.test")));
    // A false newUser shows that the existing account moved to the new address; otherwise this
    // sign-in would have created another account.
    EXPECT_EQ(login["data"]["newUser"], false);
}

} // namespace
} // namespace lurq::devserver::testing
