/*
 * Looks up settings for test builds in environment variables. The enum value is turned into a
 * variable name, and the environment is read at each call, so nothing is cached. Without
 * LURQ_TEST_BUILD the preprocessor leaves out both the name table and the lookup.
 */
#include "overrides/test_overrides.hpp"

#include <cstdlib>

namespace lurq::overrides
{
namespace
{

#ifdef LURQ_TEST_BUILD
const char* variable_name(TestOverride which)
{
    // There is no default case, so a compiler that checks enum switches can point out a new value
    // without a name.
    switch (which)
    {
    case TestOverride::updater_endpoint:
        return "LURQ_TEST_UPDATER_ENDPOINT";
    case TestOverride::updater_public_key:
        return "LURQ_TEST_UPDATER_PUBKEY";
    case TestOverride::google_client_id:
        return "LURQ_TEST_GOOGLE_CLIENT_ID";
    case TestOverride::google_client_secret:
        return "LURQ_TEST_GOOGLE_CLIENT_SECRET";
    case TestOverride::authorization_endpoint:
        return "LURQ_TEST_AUTHORIZATION_ENDPOINT";
    case TestOverride::token_endpoint:
        return "LURQ_TEST_TOKEN_ENDPOINT";
    case TestOverride::ca_file:
        return "LURQ_TEST_CA_FILE";
    case TestOverride::sign_in_limit_ms:
        return "LURQ_TEST_SIGN_IN_LIMIT_MS";
    case TestOverride::exchange_limit_ms:
        return "LURQ_TEST_EXCHANGE_LIMIT_MS";
    case TestOverride::callback_read_limit_ms:
        return "LURQ_TEST_CALLBACK_READ_LIMIT_MS";
    case TestOverride::browser:
        return "LURQ_TEST_BROWSER";
    }
    return nullptr;
}
#endif

} // namespace

bool is_test_build()
{
#ifdef LURQ_TEST_BUILD
    return true;
#else
    return false;
#endif
}

std::optional<std::string> test_override([[maybe_unused]] TestOverride which)
{
#ifdef LURQ_TEST_BUILD
    const char* name = variable_name(which);
    // A null name must not reach getenv; a value outside the enum therefore counts as not set.
    const char* value = name != nullptr ? std::getenv(name) : nullptr;
    if (value != nullptr)
    {
        return std::string(value);
    }
#endif
    return std::nullopt;
}

} // namespace lurq::overrides
