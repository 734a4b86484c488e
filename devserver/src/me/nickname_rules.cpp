/*
 * Decides whether a nickname can be used and how wide it counts. nickname_refusal trims the text,
 * then tests for blank, width and refused words in that order, and the first test that fails gives
 * the reason. The width comes from nickname_width, which walks the UTF-8 bytes and gives no number
 * when they are malformed.
 */
#include "me/nickname_rules.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace lurq::devserver::me
{
namespace
{

// Words a name may not contain, compared without case: names that pose as the service or its staff.
constexpr std::array<std::string_view, 6> k_refused_words = {"admin", "moderator", "official",
                                                             "lurq",  "support",   "system"};

std::string trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

} // namespace

std::optional<int> nickname_width(const std::string& text)
{
    int width = 0;
    for (size_t i = 0; i < text.size();)
    {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The high bits of the lead byte give the length: 0xC3 >> 5 is 6, so two bytes. A
        // continuation byte in this place, such as 0x80, fits no case and gives 0.
        size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > text.size())
            return std::nullopt;
        for (size_t k = 1; k < length; ++k)
        {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return std::nullopt;
        }
        width += length == 1 ? 1 : 2;
        i += length;
    }
    return width;
}

std::optional<std::string> nickname_refusal(const std::string& nickname)
{
    const std::string name = trim(nickname);
    if (name.empty())
        return "blank";
    const auto width = nickname_width(name);
    // Invalid UTF-8 has no width and shares this reason; a width of exactly 32 passes.
    if (!width || *width > k_nickname_max_width)
        return "too long";
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    for (const auto word : k_refused_words)
    {
        // Matches inside longer words too: "SysAdmin1" is refused for "admin".
        if (lower.find(word) != std::string::npos)
            return "refused";
    }
    return std::nullopt;
}

} // namespace lurq::devserver::me
