#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace lurq::desktop_auth
{

/// The desktop OAuth registration. Never logged and never handed to the page.
struct ClientCredentials
{
    std::string client_id;
    std::string client_secret;
};

/// Where the flow talks to; the fixed provider values except in a test build.
struct SignInEndpoints
{
    std::string authorization;
    std::string token;
    /// PEM file of trusted authorities for the token endpoint; empty means the system store.
    std::string ca_file;
};

struct SignInLimits
{
    std::chrono::milliseconds sign_in{180'000};
    std::chrono::milliseconds exchange{20'000};
    std::chrono::milliseconds callback_read{2'000};
    std::chrono::milliseconds reply_write{1'000};
};

struct SignInOptions
{
    SignInEndpoints endpoints;
    SignInLimits limits;
};

/// The issuer in its bare form; the check also accepts it behind "https://".
inline constexpr std::string_view k_google_issuer = "accounts.google.com";

/// The credentials of this build. A test build takes LURQ_TEST_GOOGLE_CLIENT_ID / _SECRET from the
/// environment when they are set (even empty). Safe from any thread.
ClientCredentials load_client_credentials();

/// True when the id is non-empty and only ASCII letters, digits, "-", "." and "_", and the secret is not blank.
bool credentials_configured(const ClientCredentials& credentials);

/// The secret with white space trimmed at both ends, as the flow sends it.
std::string trimmed_secret(std::string_view secret);

/// The provider's endpoints and the normal limits. Only a test build reads overrides from LURQ_TEST_*
/// environment variables; a release build has no code that could. Safe from any thread.
SignInOptions default_sign_in_options();

} // namespace lurq::desktop_auth
