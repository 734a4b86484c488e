#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace lurq::overrides
{

/// Settings a test build may take from its environment instead of the release values. This library is the only
/// place that names the variables or reads them; a release build compiles neither, and `test_override` then always
/// answers nothing (scripts/suites.d/release-strings.sh checks the release objects for the names).
enum class TestOverride : std::uint8_t
{
    updater_endpoint,
    updater_public_key,
    google_client_id,
    google_client_secret,
    authorization_endpoint,
    token_endpoint,
    ca_file,
    sign_in_limit_ms,
    exchange_limit_ms,
    callback_read_limit_ms,
    browser,
};

/// True in a build configured with LURQ_TEST_BUILD.
bool is_test_build();

/// The variable's value when this is a test build and it is set (possibly empty); nothing otherwise.
/// Safe from any thread.
std::optional<std::string> test_override(TestOverride which);

} // namespace lurq::overrides
