#pragma once

#include <optional>
#include <string>

#include "util/result.hpp"

namespace lurq::devserver::app
{
class App;
}

namespace lurq::devserver::auth
{

constexpr int64_t k_otp_lifetime_ms = 10 * 60 * 1000;
constexpr int k_otp_max_attempts = 5;

/// Trimmed, lower-cased address when it is valid ("invalid_argument" otherwise).
util::result<std::string> normalize_email(const std::string& raw);

/// A phone destination: the identity value "+<area code>/<number>" and the outbox address "+<area code><number>".
struct PhoneDestination
{
    std::string identity;
    std::string address;
};
util::result<PhoneDestination> normalize_phone(const std::string& area_code, const std::string& number);

/// Creates a six-digit code for (purpose, destination), spends any older one, and "delivers" it to the outbox.
/// The code is stored hashed; only the outbox holds it in the clear. Under the App's lock.
void issue_code(app::App& app, const std::string& purpose, const std::string& destination, const std::string& channel,
                const std::string& address);

/// Checks a code: single use, expiring after k_otp_lifetime_ms, at most k_otp_max_attempts wrong tries.
/// "invalid_argument" for a wrong, expired or missing code, "too_many_attempts" once the bound is reached.
util::result<void> verify_code(app::App& app, const std::string& purpose, const std::string& destination,
                               const std::string& code);

} // namespace lurq::devserver::auth
