/*
 * Normalizes the destinations of verification codes, then issues and checks the codes. Addresses
 * go through normalize_email or normalize_phone first, because a code is stored and looked up by
 * exact purpose and destination text, so both steps need the same spelling. issue_code leaves one
 * unconsumed row in otp_codes for that pair; verify_code reads the newest such row, counts misses
 * on it and marks it consumed on a match.
 */
#include "auth/otp.hpp"

#include <algorithm>
#include <cctype>
#include <regex>

#include "app/app.hpp"
#include "util/crypto.hpp"

namespace lurq::devserver::auth
{
namespace
{

std::string trim(const std::string& text)
{
    // Blank text returns early, so the second search is sure to find a character. For " 42 " first
    // is 1 and last is 2, giving a length of 2.
    const auto first = text.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n\f\v");
    return text.substr(first, last - first + 1);
}

std::string digits_of(const std::string& text)
{
    std::string out;
    std::copy_if(text.begin(), text.end(), std::back_inserter(out),
                 [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
    return out;
}

// The HMAC covers purpose and destination too, so a code issued for one pair does not match
// another. The newlines keep neighbouring fields from running together, and a change of signing
// key makes outstanding codes fail.
std::string code_hash(app::App& app, const std::string& purpose, const std::string& destination,
                      const std::string& code)
{
    return util::to_hex(util::hmac_sha256(app.signing_key(), purpose + "\n" + destination + "\n" + code));
}

} // namespace

util::result<std::string> normalize_email(const std::string& raw)
{
    std::string email = trim(raw);
    std::transform(email.begin(), email.end(), email.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    static const std::regex pattern("^[^\\s@]+@[^\\s@]+\\.[^\\s@]+$");
    if (email.size() > 254 || !std::regex_match(email, pattern))
        return util::make_error("invalid_argument", "Invalid email address");
    return email;
}

util::result<PhoneDestination> normalize_phone(const std::string& area_code, const std::string& number)
{
    const std::string area = digits_of(area_code);
    // The area code may carry signs ("+86" becomes "86"), but the number may not: a space or dash
    // inside it makes the two texts differ. A number of blanks gets past this line and fails the
    // length rules below.
    if (area.empty() || area.size() > 4 || digits_of(number) != trim(number) || number.empty())
        return util::make_error("invalid_argument", "Invalid phone number");
    std::string digits = trim(number);
    bool valid = false;
    if (area == "86")
        valid = digits.size() == 11;
    else if (area == "852" || area == "853")
        valid = digits.size() == 8;
    else if (area == "886")
    {
        // The leading 0 is optional and dropped, so "0912345678" and "912345678" both end as
        // "+886/912345678" and count as one identity.
        valid = std::regex_match(digits, std::regex("^0?9\\d{8}$"));
        if (valid && digits.front() == '0')
            digits.erase(0, 1);
    }
    else if (area == "1")
        valid = digits.size() == 10;
    else
        valid = digits.size() >= 6 && digits.size() <= 15;
    if (!valid)
        return util::make_error("invalid_argument", "Invalid phone number");
    return PhoneDestination{"+" + area + "/" + digits, "+" + area + digits};
}

void issue_code(app::App& app, const std::string& purpose, const std::string& destination, const std::string& channel,
                const std::string& address)
{
    auto random = util::random_bytes(4);
    if (!random)
        throw std::runtime_error("random source failed");
    // The uint8_t casts stop a negative char from being sign-extended over the higher bytes.
    const uint32_t n = (uint8_t((*random)[0]) << 24) | (uint8_t((*random)[1]) << 16) | (uint8_t((*random)[2]) << 8) |
                       uint8_t((*random)[3]);
    char code[8];
    // Zero padding keeps six digits: n = 1000042 leaves 42 and gives "000042". With the terminator
    // that takes 7 of the 8 bytes.
    std::snprintf(code, sizeof code, "%06u", n % 1000000u);
    auto& db = app.db();
    const int64_t now = app.now_ms();
    // This has to run before the insert, or it would consume the new code as well.
    db.exec("UPDATE otp_codes SET consumed_at = ? WHERE purpose = ? AND destination = ? AND consumed_at IS NULL", now,
            purpose, destination);
    db.exec("INSERT INTO otp_codes (purpose, destination, code_hash, expires_at, created_at) VALUES (?, ?, ?, ?, ?)",
            purpose, destination, code_hash(app, purpose, destination, code), now + k_otp_lifetime_ms, now);
    db.exec("INSERT INTO outbox (channel, recipient, code, at) VALUES (?, ?, ?, ?)", channel, address,
            std::string(code), now);
}

util::result<void> verify_code(app::App& app, const std::string& purpose, const std::string& destination,
                               const std::string& code)
{
    auto& db = app.db();
    auto row = db.query_one("SELECT id, code_hash, expires_at, attempts FROM otp_codes "
                            "WHERE purpose = ? AND destination = ? AND consumed_at IS NULL ORDER BY id DESC LIMIT 1",
                            purpose, destination);
    if (!row)
        return util::make_error("invalid_argument", "Invalid verification code");
    const int64_t id = (*row)["id"].get<int64_t>();
    const int64_t attempts = (*row)["attempts"].get<int64_t>();
    // Tested before expiry, so an exhausted code keeps answering too_many_attempts, even to the
    // right digits, until a new one is issued.
    if (attempts >= k_otp_max_attempts)
        return util::make_error("too_many_attempts", "Too many attempts. Request a new code.");
    if ((*row)["expires_at"].get<int64_t>() <= app.now_ms())
        return util::make_error("invalid_argument", "Verification code has expired");
    if (!util::constant_time_equal((*row)["code_hash"].get<std::string>(),
                                   code_hash(app, purpose, destination, trim(code))))
    {
        db.exec("UPDATE otp_codes SET attempts = attempts + 1 WHERE id = ?", id);
        // With a bound of 5, the fifth miss finds attempts at 4 and already gets the final answer.
        if (attempts + 1 >= k_otp_max_attempts)
            return util::make_error("too_many_attempts", "Too many attempts. Request a new code.");
        return util::make_error("invalid_argument", "Invalid verification code");
    }
    db.exec("UPDATE otp_codes SET consumed_at = ? WHERE id = ?", app.now_ms(), id);
    return util::success();
}

} // namespace lurq::devserver::auth
