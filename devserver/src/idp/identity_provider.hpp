#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "auth/google_idp.hpp"
#include "http/request.hpp"
#include "http/response.hpp"
#include "idp/rsa_signer.hpp"
#include "util/result.hpp"

namespace lurq::devserver::idp
{

inline constexpr const char* k_authorization_path = "/o/oauth2/v2/auth";
inline constexpr const char* k_token_path = "/token";
/// The issuer the desktop shell's token checks accept.
inline constexpr const char* k_default_issuer = "https://accounts.google.com";

struct ProviderSettings
{
    std::string client_id = "lurq-desktop-test.apps.lurq.test";
    std::string client_secret = "lurq-desktop-test-secret";
    std::string issuer = k_default_issuer;
};

/// The one account that every approval signs in.
struct ProviderAccount
{
    std::string sub = "stand-in-google-user-1";
    std::string email = "google.user@lurq.test";
    std::string name = "Google User";
};

enum class TokenFault : uint8_t
{
    none,
    bad_json,       // a 200 answer that is not JSON
    invalid_client, // 401 {"error": "invalid_client"} before any check
    list_aud,       // the ID token's `aud` is a list holding the client id
    expired,        // the ID token expired a minute ago
    stall,          // the answer is held back (20 seconds unless told otherwise)
};

/// One answer and how long to hold it back first.
struct IdpAnswer
{
    http::Response response;
    int64_t stall_ms = 0;
};

/// The stand-in identity provider: an authorization endpoint that approves at once and a token endpoint that checks
/// the authorization code grant with PKCE S256 and answers an RS256 ID token. Safe from any thread.
class IdentityProvider
{
  public:
    /// Makes the provider with a fresh signing key; "internal" when no key could be made.
    static util::result<std::shared_ptr<IdentityProvider>> create(ProviderSettings settings = {});

    /// Routes GET k_authorization_path and POST k_token_path; anything else answers 404.
    IdpAnswer handle(const http::Request& request);
    http::Response authorize(const http::Request& request);
    IdpAnswer token(const http::Request& request);

    /// Test faults from the control body {authorizeError?, token?, stallMs?, times?}; "invalid_argument" when a
    /// value is out of range. Each given rule replaces the previous one of its endpoint.
    util::result<void> set_faults(const nlohmann::json& body);
    nlohmann::json faults() const;
    /// Forgets faults and issued codes.
    void reset();

    /// Seconds since the epoch for codes and tokens.
    void set_clock(std::function<int64_t()> now_s);
    /// What "/api/auth/google-login" needs to accept this provider's tokens.
    auth::GoogleIdpConfig google_config() const;
    const ProviderSettings& settings() const { return m_settings; }
    /// Signs any claims with this provider's key (tests use it for tokens the endpoints would never issue).
    std::string sign(const nlohmann::json& claims) const { return m_signer->sign(claims); }

  private:
    struct Grant
    {
        std::string redirect_uri;
        std::string code_challenge;
        std::string nonce;
        int64_t issued_s = 0;
    };

    IdentityProvider(ProviderSettings settings, std::shared_ptr<RsaSigner> signer);
    int64_t now_s() const;
    http::Response issue_tokens(const Grant& grant, TokenFault fault);

    const ProviderSettings m_settings;
    const ProviderAccount m_account;
    const std::shared_ptr<RsaSigner> m_signer;
    mutable std::mutex m_mutex;
    std::function<int64_t()> m_clock;
    std::map<std::string, Grant> m_grants; // authorization code -> what it was issued for; erased on first use
    std::string m_authorize_error;
    int m_authorize_times = 0; // < 0: until cleared
    TokenFault m_token_fault = TokenFault::none;
    int m_token_times = 0;
    int64_t m_stall_ms = 20'000;
};

} // namespace lurq::devserver::idp
