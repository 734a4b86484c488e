/*
 * Drives the sign-in routes and one protected call with secrets placed in queries, bodies and
 * headers, then reads the request log back from disk. The log must hold one line for each request
 * and none of the collected secrets. Codes and tokens are gathered along the way, because later
 * requests need them and the final search looks for them.
 */
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "test_support.hpp"

namespace lurq::devserver::testing
{
namespace
{

using nlohmann::json;

TEST(RequestLog, OneLinePerRequestWithoutAnySecret)
{
    TestApp t;
    std::vector<std::string> secrets = {"mira@lurq.test", "5550100003"};
    t.call("POST", "/api/auth/send-email-otp?email=mira%40lurq.test&" + common_query());
    const std::string email_code = t.last_code("mira@lurq.test");
    const json login =
        body_of(t.call("POST", "/api/auth/verify-email-otp?email=mira%40lurq.test&otp=" + email_code))["data"];
    t.call("POST", "/api/auth/send-otp?phoneNumber=5550100003&areaCode=1");
    // The code is filed under the full number, with a plus sign and the area code in front.
    const std::string phone_code = t.last_code("+15550100003");
    t.call("POST", "/api/auth/verify-otp?phoneNumber=5550100003&areaCode=1&otp=" + phone_code);
    const json refreshed = body_of(
        t.call("POST", "/api/auth/refresh-access-token", json{{"refreshToken", login["refreshToken"]}}.dump()))["data"];
    t.call("POST", "/api/auth/one-click-login?accessToken=carrier-secret-token");
    t.call("POST", "/api/auth/google-login", R"({"idToken":"id-token-secret.part.sig"})");
    // An ordinary GET carrying a socket header, to show that header values stay out of the log
    // too.
    t.call_as(refreshed["accessToken"], "GET", "/api/spaces?" + common_query(), "",
              {{"Sec-WebSocket-Protocol", "brivane.im.v1, bearer.socket-token-secret"}});
    for (const std::string& value :
         {email_code, phone_code, login["accessToken"].get<std::string>(), login["refreshToken"].get<std::string>(),
          refreshed["accessToken"].get<std::string>(), refreshed["refreshToken"].get<std::string>(),
          std::string("carrier-secret-token"), std::string("id-token-secret"), std::string("socket-token-secret")})
        secrets.push_back(value);

    std::ifstream in(t.app->data_path("requests.log"));
    std::stringstream text;
    text << in.rdbuf();
    const std::string log = text.str();
    // Two sends, two verifications, the refresh, the one-click and Google logins, and the island
    // list: eight requests.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 8);
    // Status and envelope code follow the path directly, so this match also proves that the query
    // string was dropped.
    EXPECT_NE(log.find("POST /api/auth/verify-email-otp 200 0 "), std::string::npos) << log;
    EXPECT_NE(log.find("GET /api/spaces 200 0 "), std::string::npos) << log;
    for (const auto& secret : secrets)
        EXPECT_EQ(log.find(secret), std::string::npos) << "log holds " << secret << "\n" << log;
}

} // namespace
} // namespace lurq::devserver::testing
