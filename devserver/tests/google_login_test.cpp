/*
 * Tests signing in with a Google ID token, using tokens made and signed on the spot instead of a
 * real identity provider. claims() builds a valid payload from the app's clock, a caller changes
 * one claim at a time, and either an RSA key or a shared HMAC secret signs it. One test hands the
 * provider settings to the app directly, the other writes them to a file in the data directory. In
 * both, the server has to be configured before it can accept a token.
 */
#include <fstream>
#include <memory>

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include "auth/jwt.hpp"
#include "test_support.hpp"
#include "util/base64url.hpp"

namespace lurq::devserver::testing
{
namespace
{

using nlohmann::json;

constexpr const char* k_issuer = "https://idp.lurq.test";
constexpr const char* k_client = "desktop-client.lurq.test";
const std::string k_secret = "0123456789abcdef0123456789abcdef";

// A throwaway key pair: the public half goes into the server's settings, the private half signs. A
// second instance plays a signer the server does not know.
struct RsaKey
{
    RsaKey() : key(EVP_RSA_gen(2048), EVP_PKEY_free) {}

    std::string public_pem() const
    {
        std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
        PEM_write_bio_PUBKEY(bio.get(), key.get());
        char* data = nullptr;
        const long size = BIO_get_mem_data(bio.get(), &data);
        // The bytes belong to the BIO and go away with it on return, so they are copied into a
        // string here.
        return std::string(data, size_t(size));
    }

    // Builds the token as header.payload.signature, each part base64url encoded. The signature
    // covers the first two encoded parts including the dot, so they must not change after signing.
    std::string sign(const json& payload) const
    {
        const std::string input =
            util::base64url_encode(R"({"alg":"RS256","typ":"JWT"})") + "." + util::base64url_encode(payload.dump());
        std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
        EVP_DigestSignInit(ctx.get(), nullptr, EVP_sha256(), nullptr, key.get());
        size_t length = 0;
        // With no output buffer this call just reports how much room is needed. The second call
        // writes the signature and stores the real length, to which the string is then cut; for a
        // 2048-bit RSA key that is 256 bytes.
        EVP_DigestSign(ctx.get(), nullptr, &length, reinterpret_cast<const unsigned char*>(input.data()), input.size());
        std::string signature(length, '\0');
        EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(signature.data()), &length,
                       reinterpret_cast<const unsigned char*>(input.data()), input.size());
        signature.resize(length);
        return input + "." + util::base64url_encode(signature);
    }

    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key;
};

// Starts from claims that pass and applies the overrides. A null value removes the claim, so
// {"sub", nullptr} tests a token without a subject. Passing {} gives a null json, whose items()
// loop runs zero times.
json claims(TestApp& t, json overrides)
{
    json out = {{"iss", k_issuer},
                {"aud", k_client},
                {"sub", "google-sub-1"},
                {"email", "Mira@lurq.test"},
                {"exp", t.app->now_s() + 600},
                {"iat", t.app->now_s()}};
    for (auto& [key, value] : overrides.items())
    {
        if (value.is_null())
            out.erase(key);
        else
            out[key] = value;
    }
    return out;
}

json google_login(TestApp& t, const std::string& token)
{
    return body_of(t.call("POST", "/api/auth/google-login", json{{"idToken", token}}.dump()));
}

TEST(GoogleLogin, IdTokensAreCheckedBySignatureIssuerAudienceAndExpiry)
{
    TestApp t;
    const RsaKey rsa;
    const RsaKey stranger;
    // The third field, for the HMAC key, is left empty, so the RSA public key is the only means of
    // checking. The hs256 row below depends on this.
    t.app->set_google_idp({k_issuer, k_client, {}, rsa.public_pem()});
    struct Case
    {
        std::string name;
        std::string token;
        int code;
    };
    // Apart from the one that is no token at all, the refused rows spoil a single thing. The
    // expired row sets exp to the current second, so a token is already dead at that moment and
    // not one second later.
    const Case cases[] = {
        {"valid", rsa.sign(claims(t, {})), 0},
        {"bare issuer form", rsa.sign(claims(t, {{"iss", "idp.lurq.test"}})), 0},
        {"audience list holding the client", rsa.sign(claims(t, {{"aud", {"other", k_client}}})), 0},
        {"other signer", stranger.sign(claims(t, {})), 400},
        {"hs256 with no secret configured", auth::jwt_sign_hs256(claims(t, {}), k_secret), 400},
        {"other issuer", rsa.sign(claims(t, {{"iss", "https://accounts.other.test"}})), 400},
        {"other audience", rsa.sign(claims(t, {{"aud", "someone-else"}})), 400},
        {"expired", rsa.sign(claims(t, {{"exp", t.app->now_s()}})), 400},
        {"no subject", rsa.sign(claims(t, {{"sub", nullptr}})), 400},
        {"not a token", "abc", 400},
    };
    for (const auto& c : cases)
        EXPECT_EQ(google_login(t, c.token)["code"], c.code) << c.name;
}

TEST(GoogleLogin, ConfiguredFromTheDataDirectoryWithAnHmacKey)
{
    TestApp t;
    EXPECT_EQ(google_login(t, auth::jwt_sign_hs256(claims(t, {}), k_secret))["code"], 503);
    // The stream is a temporary, destroyed at the end of this statement, which flushes and closes
    // the file before the next login. That login then succeeds without a restart.
    std::ofstream(t.app->data_path("google-idp.json"))
        << json{{"issuer", k_issuer}, {"clientId", k_client}, {"hs256KeyBase64", util::base64_encode(k_secret)}}.dump();
    const json first = google_login(t, auth::jwt_sign_hs256(claims(t, {}), k_secret));
    ASSERT_EQ(first["code"], 0) << first.dump();
    // The address already signs in by e-mail, so the Google account joins the seed user.
    EXPECT_EQ(first["data"]["newUser"], false);
    EXPECT_EQ(first["data"]["spaces"].size(), 3u);
    // A new subject alone might still be matched by address, so both are changed to get a new
    // user.
    const json stranger = google_login(
        t, auth::jwt_sign_hs256(claims(t, {{"sub", "google-sub-2"}, {"email", "new@lurq.test"}}), k_secret));
    EXPECT_EQ(stranger["data"]["newUser"], true);
}

} // namespace
} // namespace lurq::devserver::testing
