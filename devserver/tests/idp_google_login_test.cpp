/*
 * Signs ID tokens with the app's own identity provider, posts them to the google-login route and
 * checks which ones open a session. use_for_google_login has to run before the first login, so
 * that the route goes by this provider. The second test sets provider faults through the control
 * API and expects a reset to remove them.
 */
#include <gtest/gtest.h>

#include "http/response.hpp"
#include "idp/identity_provider.hpp"
#include "idp/idp_service.hpp"
#include "test_support.hpp"

namespace lurq::devserver::testing
{
namespace
{

using nlohmann::json;

http::Response google_login(TestApp& t, const std::string& token)
{
    return t.call("POST", "/api/auth/google-login?" + common_query(), json{{"idToken", token}}.dump(),
                  {{"Content-Type", "application/json"}});
}

TEST(IdpGoogleLogin, AcceptsOnlyTheProvidersOwnValidTokens)
{
    TestApp t;
    idp::use_for_google_login(*t.app);
    auto provider = idp::provider_of(*t.app);
    ASSERT_TRUE(provider);
    // Token times are taken from the app's clock, so the expiry cases do not depend on the
    // machine's time.
    const int64_t now = t.app->now_s();
    const std::string client = provider->settings().client_id;
    // Starts from a full set of valid claims and replaces those given, so a case differs from the
    // valid token in a single claim.
    auto claims = [&](json overrides = json::object())
    {
        json out = {{"iss", "https://accounts.google.com"}, {"aud", client},    {"sub", "google-sub-7"},
                    {"email", "someone.new@lurq.test"},     {"exp", now + 600}, {"iat", now}};
        out.update(overrides);
        return out;
    };
    // Signs the same claims with a key of its own, so the key is all that sets that token apart
    // from a valid one.
    static const auto other_key = idp::IdentityProvider::create();
    const std::string valid = provider->sign(claims());
    std::string tampered = valid;
    // Flips the lowest bit of the fifth character after the first dot. The payload changes while
    // the header and signature stay as they were signed.
    tampered[tampered.find('.') + 5] ^= 1;

    struct Case
    {
        const char* name;
        std::string token;
        bool accepted;
    };
    const Case cases[] = {
        {"valid", valid, true},
        {"bare issuer", provider->sign(claims({{"iss", "accounts.google.com"}})), true},
        {"audience list holding the client", provider->sign(claims({{"aud", {client, "x"}}})), true},
        {"expired", provider->sign(claims({{"exp", now - 1}})), false},
        {"expiring now", provider->sign(claims({{"exp", now}})), false},
        {"other audience", provider->sign(claims({{"aud", "another-client"}})), false},
        {"other issuer", provider->sign(claims({{"iss", "https://issuer.lurq.test"}})), false},
        {"no subject", provider->sign(claims({{"sub", ""}})), false},
        {"another provider's key", other_key.value()->sign(claims()), false},
        {"tampered payload", tampered, false},
        {"two parts", valid.substr(0, valid.rfind('.')), false},
    };
    for (const auto& c : cases)
    {
        const auto response = google_login(t, c.token);
        const json body = body_of(response);
        if (c.accepted)
        {
            // The fallback values are picked to fail: a body without a code reads as -1 where 0 is
            // wanted, and as 0 where an error is wanted.
            EXPECT_EQ(body.value("code", -1), 0) << c.name << ": " << response.body;
            EXPECT_TRUE(body["data"].contains("accessToken")) << c.name;
        }
        else
        {
            EXPECT_EQ(body.value("code", 0), http::code_for_error("invalid_token")) << c.name << ": " << response.body;
        }
    }
}

TEST(IdpGoogleLogin, ControlRulesReachTheProviderAndResetClearsThem)
{
    TestApp t;
    const auto set = t.control("POST", "/idp/faults", R"({"token":"expired","times":2})");
    EXPECT_EQ(body_of(set)["data"]["token"]["fault"], "expired");
    // A refused rule must leave the earlier one in place, so the read below still finds times at
    // 2.
    EXPECT_EQ(body_of(t.control("POST", "/idp/faults", R"({"token":"often"})")).value("code", 0),
              http::code_for_error("invalid_argument"));
    EXPECT_EQ(body_of(t.control("GET", "/idp/faults"))["data"]["token"]["times"], 2);
    t.control("POST", "/reset");
    EXPECT_EQ(body_of(t.control("GET", "/idp/faults"))["data"], json::object());
}

} // namespace
} // namespace lurq::devserver::testing
