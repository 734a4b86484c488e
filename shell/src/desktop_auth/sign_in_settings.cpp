#include "desktop_auth/sign_in_settings.hpp"

#include <cstdlib>
#include <optional>

#include "build_settings.hpp"

namespace lurq::desktop_auth
{
namespace
{

constexpr const char* k_authorization_endpoint = "https://accounts.google.com/o/oauth2/v2/auth";
constexpr const char* k_token_endpoint = "https://oauth2.googleapis.com/token";

bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

#ifdef LURQ_TEST_BUILD
std::optional<std::string> test_env(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr)
        return std::nullopt;
    return std::string(value);
}

void override_limit(std::chrono::milliseconds& limit, const char* name)
{
    const auto text = test_env(name);
    if (!text || text->empty())
        return;
    char* end = nullptr;
    const long long value = std::strtoll(text->c_str(), &end, 10);
    if (end != nullptr && *end == '\0' && value > 0)
        limit = std::chrono::milliseconds(value);
}
#endif

} // namespace

ClientCredentials load_client_credentials()
{
    ClientCredentials credentials{build_settings::google_client_id, build_settings::google_client_secret};
#ifdef LURQ_TEST_BUILD
    if (auto id = test_env("LURQ_TEST_GOOGLE_CLIENT_ID"))
        credentials.client_id = std::move(*id);
    if (auto secret = test_env("LURQ_TEST_GOOGLE_CLIENT_SECRET"))
        credentials.client_secret = std::move(*secret);
#endif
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
#ifdef LURQ_TEST_BUILD
    if (auto value = test_env("LURQ_TEST_AUTHORIZATION_ENDPOINT"); value && !value->empty())
        options.endpoints.authorization = std::move(*value);
    if (auto value = test_env("LURQ_TEST_TOKEN_ENDPOINT"); value && !value->empty())
        options.endpoints.token = std::move(*value);
    if (auto value = test_env("LURQ_TEST_CA_FILE"); value && !value->empty())
        options.endpoints.ca_file = std::move(*value);
    override_limit(options.limits.sign_in, "LURQ_TEST_SIGN_IN_LIMIT_MS");
    override_limit(options.limits.exchange, "LURQ_TEST_EXCHANGE_LIMIT_MS");
    override_limit(options.limits.callback_read, "LURQ_TEST_CALLBACK_READ_LIMIT_MS");
#endif
    return options;
}

} // namespace lurq::desktop_auth
