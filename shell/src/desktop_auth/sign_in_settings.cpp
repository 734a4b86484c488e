/*
 * Supplies the credentials, endpoints and time limits of a sign-in, starting from built-in values
 * and laying test overrides on top. Endpoints and limits ignore an empty override, while the
 * credentials accept one. credentials_configured is the check that then tells whether the loaded
 * pair can be used at all.
 */
#include "desktop_auth/sign_in_settings.hpp"

#include <cstdlib>
#include <optional>

#include "build_settings.hpp"
#include "overrides/test_overrides.hpp"

namespace lurq::desktop_auth
{
namespace
{

constexpr const char* k_authorization_endpoint = "https://accounts.google.com/o/oauth2/v2/auth";
constexpr const char* k_token_endpoint = "https://oauth2.googleapis.com/token";

bool is_space(char c)
{
    // A fixed ASCII set, so the result does not depend on the locale as std::isspace would.
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

using overrides::TestOverride;

// Takes the override only if the whole text is a positive decimal number: "250" sets 250 ms, while
// "250ms" stops at the "m" and leaves the limit as it was, as do "0" and "-5".
void override_limit(std::chrono::milliseconds& limit, TestOverride which)
{
    const auto text = overrides::test_override(which);
    if (!text || text->empty())
        return;
    char* end = nullptr;
    const long long value = std::strtoll(text->c_str(), &end, 10);
    if (end != nullptr && *end == '\0' && value > 0)
        limit = std::chrono::milliseconds(value);
}

void override_text(std::string& setting, TestOverride which)
{
    if (auto value = overrides::test_override(which); value && !value->empty())
        setting = std::move(*value);
}

} // namespace

ClientCredentials load_client_credentials()
{
    ClientCredentials credentials{build_settings::google_client_id, build_settings::google_client_secret};
    // An empty override replaces the built-in id too, which lets a test reach the unconfigured
    // state: credentials_configured then returns false.
    if (auto id = overrides::test_override(TestOverride::google_client_id))
        credentials.client_id = std::move(*id);
    if (auto secret = overrides::test_override(TestOverride::google_client_secret))
        credentials.client_secret = std::move(*secret);
    return credentials;
}

bool credentials_configured(const ClientCredentials& credentials)
{
    // An empty id would pass a per-character test alone, and the provider would reject it.
    if (credentials.client_id.empty())
        return false;
    for (const char c : credentials.client_id)
    {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                             c == '.' || c == '_';
        if (!allowed)
            return false;
    }
    // Tested after trimming, so a secret of only spaces or line breaks counts as missing.
    return !trimmed_secret(credentials.client_secret).empty();
}

std::string trimmed_secret(std::string_view secret)
{
    while (!secret.empty() && is_space(secret.front()))
        secret.remove_prefix(1);
    while (!secret.empty() && is_space(secret.back()))
        secret.remove_suffix(1);
    return std::string(secret);
}

SignInOptions default_sign_in_options()
{
    SignInOptions options;
    options.endpoints.authorization = k_authorization_endpoint;
    options.endpoints.token = k_token_endpoint;
    override_text(options.endpoints.authorization, TestOverride::authorization_endpoint);
    override_text(options.endpoints.token, TestOverride::token_endpoint);
    // ca_file has no built-in value and stays empty without an override. Of the limits below,
    // reply_write is not overridable and keeps its default.
    override_text(options.endpoints.ca_file, TestOverride::ca_file);
    override_limit(options.limits.sign_in, TestOverride::sign_in_limit_ms);
    override_limit(options.limits.exchange, TestOverride::exchange_limit_ms);
    override_limit(options.limits.callback_read, TestOverride::callback_read_limit_ms);
    return options;
}

} // namespace lurq::desktop_auth
