/*
 * Parses semantic versions and ranks them. parse_version strips the text from the outside in: a
 * leading v, the build metadata, the pre-release part, and last the three numbers.
 * compare_versions depends on what the parser enforces, above all that numeric identifiers have no
 * leading zeros, because it compares them as text.
 */
#include "framework/plugins/updater_version.hpp"

#include <algorithm>
#include <charconv>

namespace lurq::framework::plugins
{
namespace
{

bool is_digits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Accepts "0" but not "01" or an empty string; a number too large for unsigned long long gives
// nullopt instead of wrapping.
std::optional<unsigned long long> parse_number(std::string_view text)
{
    if (!is_digits(text) || (text.size() > 1 && text[0] == '0'))
    {
        return std::nullopt;
    }
    unsigned long long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
    {
        return std::nullopt;
    }
    return value;
}

// Empty parts are kept, so "1..2" gives "1", "" and "2", and an empty text gives one empty part.
// The callers rely on this to reject stray dots.
std::vector<std::string_view> split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true)
    {
        std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
        {
            return parts;
        }
        start = end + 1;
    }
}

bool is_identifier(std::string_view part)
{
    return !part.empty() && std::all_of(part.begin(), part.end(),
                                        [](char c) {
                                            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
                                                   (c >= 'A' && c <= 'Z') || c == '-';
                                        });
}

} // namespace

std::optional<Version> parse_version(std::string_view text)
{
    if (!text.empty() && (text[0] == 'v' || text[0] == 'V'))
    {
        text.remove_prefix(1);
    }
    // Build metadata goes first because it may contain hyphens: "1.0.0+a-b" has no pre-release
    // part. It is checked for form and then dropped.
    if (auto plus = text.find('+'); plus != std::string_view::npos)
    {
        for (auto part : split(text.substr(plus + 1), '.'))
        {
            if (!is_identifier(part))
            {
                return std::nullopt;
            }
        }
        text = text.substr(0, plus);
    }
    std::string_view core = text;
    Version version;
    // Only the first hyphen separates; later ones belong to the identifiers, so "1.0.0-x-y" has
    // the single identifier "x-y".
    if (auto dash = text.find('-'); dash != std::string_view::npos)
    {
        core = text.substr(0, dash);
        for (auto part : split(text.substr(dash + 1), '.'))
        {
            // Leading zeros are refused only in all-digit identifiers: "01" fails, while "0" and
            // "01a" pass.
            if (!is_identifier(part) || (is_digits(part) && part.size() > 1 && part[0] == '0'))
            {
                return std::nullopt;
            }
            version.pre_release.emplace_back(part);
        }
    }
    auto numbers = split(core, '.');
    if (numbers.size() != 3)
    {
        return std::nullopt;
    }
    auto major = parse_number(numbers[0]);
    auto minor = parse_number(numbers[1]);
    auto patch = parse_number(numbers[2]);
    if (!major || !minor || !patch)
    {
        return std::nullopt;
    }
    version.major = *major;
    version.minor = *minor;
    version.patch = *patch;
    return version;
}

int compare_versions(const Version& a, const Version& b)
{
    for (auto [x, y] : {std::pair{a.major, b.major}, std::pair{a.minor, b.minor}, std::pair{a.patch, b.patch}})
    {
        if (x != y)
        {
            return x < y ? -1 : 1;
        }
    }
    // A release without pre-release identifiers ranks above any pre-release of the same numbers.
    if (a.pre_release.empty() || b.pre_release.empty())
    {
        return a.pre_release.empty() == b.pre_release.empty() ? 0 : (a.pre_release.empty() ? 1 : -1);
    }
    for (std::size_t i = 0; i < std::min(a.pre_release.size(), b.pre_release.size()); ++i)
    {
        const std::string& x = a.pre_release[i];
        const std::string& y = b.pre_release[i];
        const bool x_number = is_digits(x);
        const bool y_number = is_digits(y);
        if (x_number && y_number)
        {
            // Without leading zeros the longer number is the larger, so "9" ranks below "10".
            // Equal lengths fall through to the text comparison, which then matches numeric order,
            // and no identifier is too long to compare.
            if (x.size() != y.size())
            {
                return x.size() < y.size() ? -1 : 1;
            }
        }
        else if (x_number != y_number)
        {
            // A numeric identifier ranks below one with letters or hyphens: 1.0.0-1 comes before
            // 1.0.0-a.
            return x_number ? -1 : 1;
        }
        if (x != y)
        {
            return x < y ? -1 : 1;
        }
    }
    // When all shared identifiers are equal, the shorter list ranks lower: 1.0.0-alpha comes
    // before 1.0.0-alpha.1.
    if (a.pre_release.size() != b.pre_release.size())
    {
        return a.pre_release.size() < b.pre_release.size() ? -1 : 1;
    }
    return 0;
}

} // namespace lurq::framework::plugins
