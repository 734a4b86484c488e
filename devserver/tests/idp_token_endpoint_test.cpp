/*
 * Plays the OAuth client against the identity provider by calling its methods directly, with no
 * server in between. The usual path is approve, which obtains a code for the challenge made from
 * k_verifier, then exchange, which posts the form built by good_fields, and then claims_of, which
 * opens the ID token that comes back. Faults and clock changes are set on the provider before the
 * call they should affect. All tests share one provider, so two calls of make_provider do not give
 * independent ones.
 */
#include <gtest/gtest.h>

#include "auth/google_idp.hpp"
#include "auth/jwt.hpp"
#include "http/request.hpp"
#include "idp/identity_provider.hpp"
#include "idp/oauth_form.hpp"
#include "util/base64url.hpp"
#include "util/crypto.hpp"

namespace lurq::devserver::idp
{
namespace
{

using nlohmann::json;

// Nothing has to listen here, as the tests read the Location header instead of following it.
constexpr const char* k_redirect = "http://127.0.0.1:49152/oauth/path-token";
// 43 characters is the shortest verifier that PKCE allows.
const std::string k_verifier(43, 'v');

// Creates the provider on the first call and returns that same object from then on. Each call
// resets it, which also affects a pointer that an earlier caller still holds.
std::shared_ptr<IdentityProvider> make_provider()
{
    static const auto shared = IdentityProvider::create(); // one key for the suite: making keys is slow
    shared.value()->reset();
    return *shared;
}

// The target may carry a query string; split_target separates it from the path.
http::Request get(const std::string& target)
{
    http::Request request;
    request.method = "GET";
    http::split_target(target, request);
    return request;
}

// Builds the request with a fixed state of st-1 and nonce of n-1, which later checks look for in
// the redirect and the token. The method is added as it stands, so it must need no encoding.
std::string authorize_query(const std::string& client, const std::string& redirect, const std::string& challenge,
                            const std::string& method = "S256")
{
    return std::string(k_authorization_path) + "?client_id=" + http::url_encode(client) +
           "&redirect_uri=" + http::url_encode(redirect) + "&response_type=code&scope=openid&state=st-1&nonce=n-1" +
           "&code_challenge=" + http::url_encode(challenge) + "&code_challenge_method=" + method;
}

// Returns an empty string when there is no Location header, which the tests read as no redirect.
std::string location_of(const http::Response& response)
{
    for (const auto& [name, value] : response.headers)
        if (name == "Location")
            return value;
    return {};
}

/// The code from an approval of the standard request.
std::string approve(IdentityProvider& provider)
{
    // The challenge is the base64url form of the verifier's SHA-256, so the code can later be
    // exchanged only with k_verifier itself.
    const auto response = provider.authorize(get(
        authorize_query(provider.settings().client_id, k_redirect, util::base64url_encode(util::sha256(k_verifier)))));
    const std::string location = location_of(response);
    http::Request callback;
    // Cuts off the redirect URI and parses the rest, which starts at the question mark, so that
    // the code comes out decoded: 4%2F becomes 4/. If no redirect came back, substr throws and the
    // test fails here.
    http::split_target(location.substr(std::string(k_redirect).size()), callback);
    return callback.query_value("code").value_or("");
}

// Posts the fields as a form and returns the whole IdpAnswer, so that callers can see the stall
// time beside the response.
IdpAnswer exchange(IdentityProvider& provider, std::map<std::string, std::string> fields)
{
    http::Request request;
    request.method = "POST";
    request.path = k_token_path;
    // The check for an empty body keeps an ampersand from leading the form.
    for (const auto& [name, value] : fields)
        request.body += (request.body.empty() ? "" : "&") + http::url_encode(name) + "=" + http::url_encode(value);
    return provider.token(request);
}

// The form that the provider should accept for this code. Tests overwrite one field to get a
// single error.
std::map<std::string, std::string> good_fields(IdentityProvider& provider, const std::string& code)
{
    return {{"client_id", provider.settings().client_id},
            {"client_secret", provider.settings().client_secret},
            {"redirect_uri", k_redirect},
            {"code", code},
            {"code_verifier", k_verifier},
            {"grant_type", "authorization_code"}};
}

// Opens the token without checking its signature or times, so it also works on the expired and
// list_aud tokens. A body without an id_token makes at() throw.
json claims_of(const http::Response& response)
{
    const auto body = json::parse(response.body);
    return auth::jwt_split(body.at("id_token").get<std::string>()).value().payload;
}

TEST(IdpAuthorize, ApprovesOnlyWellFormedLoopbackRequests)
{
    const std::string challenge = util::base64url_encode(util::sha256(k_verifier));
    struct Case
    {
        const char* name;
        std::string client;
        std::string redirect;
        std::string method;
        unsigned status;
        const char* location_holds; // "" when no redirect may happen
    };
    const std::string client = make_provider()->settings().client_id;
    // A wrong client or redirect is answered on the spot with 400, as there is no approved address
    // to send an error to. The plain challenge comes with a valid client and redirect, so its
    // error travels back by redirect together with the state.
    const Case cases[] = {
        {"approved", client, k_redirect, "S256", 302, "?code=4%2F"},
        {"unknown client", "someone-else", k_redirect, "S256", 400, ""},
        {"foreign redirect", client, "http://lurq.test:80/oauth/x", "S256", 400, ""},
        {"redirect with query", client, "http://127.0.0.1:5000/cb?x=1", "S256", 400, ""},
        {"plain challenge", client, k_redirect, "plain", 302, "?error=invalid_request&state=st-1"},
    };
    for (const auto& c : cases)
    {
        auto provider = make_provider();
        const auto response = provider->authorize(get(authorize_query(c.client, c.redirect, challenge, c.method)));
        EXPECT_EQ(response.status, c.status) << c.name;
        const std::string location = location_of(response);
        if (*c.location_holds == '\0')
            EXPECT_TRUE(location.empty()) << c.name;
        else
            EXPECT_NE(location.find(c.location_holds), std::string::npos) << c.name << ": " << location;
        // Finding the URI at position 0 shows that the answer goes to the very address that was
        // asked for, with the query added behind it.
        if (c.status == 302)
            EXPECT_EQ(location.rfind(c.redirect + "?", 0), 0u) << c.name;
    }
}

TEST(IdpToken, ChecksClientRedirectAndVerifier)
{
    struct Case
    {
        const char* name;
        const char* field;
        std::string value;
        unsigned status;
        const char* error;
    };
    // Wrong client credentials give 401 and the other errors 400. The wrong redirect differs from
    // k_redirect in its port alone, 49153 instead of 49152, so the token request has to repeat the
    // URI in full.
    const Case cases[] = {
        {"wrong secret", "client_secret", "not-the-secret", 401, "invalid_client"},
        {"wrong client id", "client_id", "someone-else", 401, "invalid_client"},
        {"wrong verifier", "code_verifier", std::string(43, 'w'), 400, "invalid_grant"},
        {"empty verifier", "code_verifier", "", 400, "invalid_grant"},
        {"wrong redirect", "redirect_uri", "http://127.0.0.1:49153/oauth/path-token", 400, "redirect_uri_mismatch"},
        {"unknown code", "code", "4/never-issued", 400, "invalid_grant"},
        {"other grant type", "grant_type", "refresh_token", 400, "unsupported_grant_type"},
    };
    for (const auto& c : cases)
    {
        auto provider = make_provider();
        // Each case gets a code of its own, because even a failed exchange uses one up.
        auto fields = good_fields(*provider, approve(*provider));
        fields[c.field] = c.value;
        const auto answer = exchange(*provider, fields);
        EXPECT_EQ(answer.response.status, c.status) << c.name;
        EXPECT_EQ(json::parse(answer.response.body).value("error", ""), c.error) << c.name;
    }
}

TEST(IdpToken, AnswersAnIdTokenForTheRequestAndSpendsTheCode)
{
    auto provider = make_provider();
    // Fixes the time, so that the expiry claim and the age of a code can be compared with known
    // numbers.
    provider->set_clock([] { return int64_t(1'900'000'000); });
    const std::string code = approve(*provider);
    const auto first = exchange(*provider, good_fields(*provider, code));
    ASSERT_EQ(first.response.status, 200u) << first.response.body;
    const json claims = claims_of(first.response);
    EXPECT_EQ(claims.at("nonce"), "n-1");
    EXPECT_EQ(claims.at("aud"), provider->settings().client_id);
    EXPECT_EQ(claims.at("iss"), "https://accounts.google.com");
    EXPECT_GT(claims.at("exp").get<int64_t>(), 1'900'000'000);
    // Passes the token to the login code's own verifier with the provider's configuration, so
    // signing and checking have to agree on key, issuer and audience.
    EXPECT_TRUE(auth::verify_google_id_token(json::parse(first.response.body).at("id_token"), provider->google_config(),
                                             1'900'000'000));

    // The form is right in all its fields, so the refusal can only come from the code having been
    // used.
    const auto reused = exchange(*provider, good_fields(*provider, code));
    EXPECT_EQ(json::parse(reused.response.body).value("error", ""), "invalid_grant");

    // A failed try spends the code as well, so a guessed verifier cannot be retried.
    const std::string second = approve(*provider);
    auto wrong = good_fields(*provider, second);
    wrong["code_verifier"] = std::string(43, 'x');
    exchange(*provider, wrong);
    // The verifier is right this time, so the 400 shows that the wrong try above spent the code.
    EXPECT_EQ(exchange(*provider, good_fields(*provider, second)).response.status, 400u);

    // The code has to be issued before the clock moves, which makes it 601 seconds old when it is
    // tried.
    const std::string late = approve(*provider);
    provider->set_clock([] { return int64_t(1'900'000'000 + 601); });
    EXPECT_EQ(json::parse(exchange(*provider, good_fields(*provider, late)).response.body).value("error", ""),
              "invalid_grant");
}

TEST(IdpToken, TextThatIsNotUtf8IsRefusedBeforeItReachesAToken)
{
    auto provider = make_provider();
    std::string target =
        authorize_query(provider->settings().client_id, k_redirect, util::base64url_encode(util::sha256(k_verifier)));
    // Swaps the nine characters of the nonce parameter for one that decodes to the byte 0xFF,
    // which cannot occur in UTF-8. The request goes through handle rather than authorize.
    target.replace(target.find("nonce=n-1"), 9, "nonce=%FF");
    EXPECT_EQ(provider->handle(get(target)).response.status, 400u);
    http::Request token;
    token.method = "POST";
    token.path = k_token_path;
    // Here the byte stands raw in the body, not percent-encoded, and must be refused as well.
    token.body = "code=\xFF";
    EXPECT_EQ(provider->handle(token).response.status, 400u);
}

TEST(IdpFaults, TokenFaultsShapeTheAnswerOnce)
{
    struct Case
    {
        const char* fault;
        // Receives the answer of the exchange that the fault applies to; the loop checks the one
        // after it.
        std::function<void(const IdpAnswer&)> check;
    };
    const Case cases[] = {
        {"bad_json",
         [](const IdpAnswer& a)
         {
             EXPECT_EQ(a.response.status, 200u);
             // With exceptions turned off, parse marks broken text as discarded instead of
             // throwing, so the test can ask for that result.
             EXPECT_TRUE(json::parse(a.response.body, nullptr, false).is_discarded());
         }},
        {"invalid_client",
         [](const IdpAnswer& a)
         {
             EXPECT_EQ(a.response.status, 401u);
             EXPECT_EQ(json::parse(a.response.body).value("error", ""), "invalid_client");
         }},
        {"list_aud", [](const IdpAnswer& a) { EXPECT_TRUE(claims_of(a.response).at("aud").is_array()); }},
        {"expired",
         [](const IdpAnswer& a) { EXPECT_LT(claims_of(a.response).at("exp").get<int64_t>(), 1'900'000'000); }},
        {"stall",
         [](const IdpAnswer& a)
         {
             // The stall is reported as a number and not waited out here, so the test stays quick.
             // The rule names no stallMs, which makes 20 seconds the default.
             EXPECT_EQ(a.stall_ms, 20'000);
             EXPECT_EQ(a.response.status, 200u);
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.fault);
        auto provider = make_provider();
        provider->set_clock([] { return int64_t(1'900'000'000); });
        ASSERT_TRUE(provider->set_faults({{"token", c.fault}, {"times", 1}}));
        // The approval inside this call happens after the rule is set, yet the fault must still
        // hit the exchange: authorizing does not use up a token fault.
        c.check(exchange(*provider, good_fields(*provider, approve(*provider))));
        // The rule had times 1 and is now spent, so a new code must bring a plain answer with no
        // stall and with aud as a single string again.
        const auto next = exchange(*provider, good_fields(*provider, approve(*provider)));
        EXPECT_EQ(next.response.status, 200u);
        EXPECT_EQ(next.stall_ms, 0);
        EXPECT_EQ(claims_of(next.response).at("aud"), provider->settings().client_id);
    }
}

TEST(IdpFaults, AuthorizationErrorRedirectsWithTheState)
{
    auto provider = make_provider();
    ASSERT_TRUE(provider->set_faults({{"authorizeError", "access_denied"}}));
    const auto response = provider->authorize(get(
        authorize_query(provider->settings().client_id, k_redirect, util::base64url_encode(util::sha256(k_verifier)))));
    // Compares the full address, so the redirect must carry the error and the state and no code
    // beside them.
    EXPECT_EQ(location_of(response), std::string(k_redirect) + "?error=access_denied&state=st-1");
}

TEST(IdpFaults, RefusesMalformedRules)
{
    // Each entry breaks one rule: a body that is no object, an unknown fault name, a fault that is
    // not text, an empty error, a negative stall and a count of zero.
    const json bad[] = {json::array(),
                        {{"token", "sometimes"}},
                        {{"token", 3}},
                        {{"authorizeError", ""}},
                        {{"token", "stall"}, {"stallMs", -1}},
                        {{"token", "stall"}, {"times", 0}}};
    for (const auto& body : bad)
        EXPECT_EQ(make_provider()->set_faults(body).error().code, "invalid_argument") << body.dump();
}

TEST(IdpForm, ParsesFormsAndLoopbackRedirects)
{
    EXPECT_EQ(parse_form("a=1&b=x%20y+z").value(), (std::map<std::string, std::string>{{"a", "1"}, {"b", "x y z"}}));
    // A repeated name refuses the whole form, so no reader has to choose between two values.
    EXPECT_FALSE(parse_form("a=1&a=2"));
    EXPECT_FALSE(parse_form("a=%zz"));
    // A loopback redirect needs plain http, an explicit port, a path and no fragment. The host has
    // to match as a whole: 127.0.0.1.lurq.test begins like the loopback address but is another
    // host, so comparing the start would not do.
    const std::pair<const char*, bool> uris[] = {
        {"http://127.0.0.1:5/p", true},    {"http://localhost:65535/oauth/x", true},
        {"http://[::1]:80/", true},        {"https://127.0.0.1:5/p", false},
        {"http://127.0.0.1/p", false},     {"http://127.0.0.1:5", false},
        {"http://127.0.0.1:5/p#f", false}, {"http://127.0.0.1.lurq.test:5/p", false},
    };
    for (const auto& [uri, loopback] : uris)
        EXPECT_EQ(is_loopback_redirect_uri(uri), loopback) << uri;
}

} // namespace
} // namespace lurq::devserver::idp
