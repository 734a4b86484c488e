/*
 * Checks the avatar values and names that clients send and returns the text to store, or an error
 * that callers pass on.
 */
#include "avatars/avatar_values.hpp"

namespace lurq::devserver::avatars
{

util::result<std::string> stored_avatar(app::App& app, const http::Request& request, const std::string& value)
{
    if (value.empty() || value.size() > k_max_avatar_bytes)
        return util::make_error("invalid_argument", "avatar must hold 1 to 4096 bytes");
    constexpr std::string_view scene = "user_avatar/";
    // The prefix test comes first, so other values cost no query. A key with this prefix but no
    // row in objects is kept as it stands.
    if (value.compare(0, scene.size(), scene) == 0 &&
        app.db().query_one("SELECT 1 FROM objects WHERE object_key = ?", value))
    {
        return app.origin_of(request) + "/oss/" + value;
    }
    return value;
}

size_t name_units(std::string_view text)
{
    size_t units = 0;
    for (const unsigned char c : text)
    {
        if ((c & 0xC0) == 0x80)
            continue; // a continuation byte belongs to the code point already counted
        // Only lead bytes get here. "aé" is the bytes 61 C3 A9 and weighs 1 + 2 = 3.
        units += c < 0x80 ? 1 : 2;
    }
    return units;
}

util::result<std::string> checked_name(const std::string& value, size_t max_units, const char* field)
{
    const auto first = value.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return util::make_error("invalid_argument", std::string(field) + " must not be blank");
    const auto last = value.find_last_not_of(" \t\r\n");
    std::string trimmed = value.substr(first, last - first + 1);
    // Measured after trimming, so outer blanks do not count against the limit.
    if (name_units(trimmed) > max_units)
        return util::make_error("invalid_argument", std::string(field) + " is too long");
    return trimmed;
}

} // namespace lurq::devserver::avatars
