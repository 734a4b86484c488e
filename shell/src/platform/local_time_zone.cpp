/*
 * Works out the local time zone's name from the TZ value or, when that is unset or empty, from the
 * target of the localtime link. A path is first cut down to the zone it names. The candidate must
 * then look like a plain zone name and exist as a file in the zone database before the UTC aliases
 * are folded into one. A failure at any step gives nullopt.
 */
#include "platform/local_time_zone.hpp"

#include <algorithm>
#include <array>
#include <string_view>
#include <system_error>

namespace lurq::platform
{
namespace
{

namespace fs = std::filesystem;

constexpr std::size_t max_name_length = 64;

/// Slash-separated parts of letters, digits, "_", "+" and "-", none of them a "." or ".." or empty.
bool plain_zone_name(std::string_view name)
{
    if (name.empty() || name.size() > max_name_length || name.front() == '/' || name.back() == '/')
    {
        return false;
    }
    std::size_t part_start = 0;
    // Runs one step past the last character, so the end closes the final part as a slash would. In
    // "a//b" the second slash is at 2, where part_start already is, so the empty part is refused.
    for (std::size_t i = 0; i <= name.size(); ++i)
    {
        if (i == name.size() || name[i] == '/')
        {
            if (i == part_start)
            {
                return false;
            }
            part_start = i + 1;
            continue;
        }
        const char c = name[i];
        // With no dot allowed, the name cannot climb out of the zoneinfo folder when it is joined
        // to it later.
        const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                             c == '+' || c == '-';
        if (!allowed)
        {
            return false;
        }
    }
    return true;
}

/// The zone a path into a zone database names: what follows its "zoneinfo/" folder, without the database's
/// "posix/" or "right/" variants.
std::optional<std::string> zone_in_path(std::string_view path)
{
    constexpr std::string_view marker = "zoneinfo/";
    // The last marker counts: "/usr/share/zoneinfo/posix/Europe/Paris" leaves
    // "posix/Europe/Paris", and dropping the variant gives "Europe/Paris".
    const auto at = path.rfind(marker);
    if (at == std::string_view::npos)
    {
        return std::nullopt;
    }
    std::string_view zone = path.substr(at + marker.size());
    for (std::string_view variant : {std::string_view("posix/"), std::string_view("right/")})
    {
        if (zone.starts_with(variant))
        {
            zone.remove_prefix(variant.size());
        }
    }
    return std::string(zone);
}

/// The name the web view's date library reports for the zone: the UTC family is reported as "UTC".
std::string reported_name(std::string zone)
{
    static constexpr std::array<std::string_view, 15> utc_aliases = {
        "Etc/UTC",       "Etc/UCT", "Etc/GMT", "Etc/GMT0",  "Etc/GMT+0", "Etc/GMT-0", "Etc/Universal", "Etc/Zulu",
        "Etc/Greenwich", "GMT",     "GMT0",    "Greenwich", "UCT",       "Universal", "Zulu",
    };
    if (std::find(utc_aliases.begin(), utc_aliases.end(), zone) != utc_aliases.end())
    {
        return "UTC";
    }
    return zone;
}

} // namespace

std::optional<std::string> local_time_zone(const char* tz_env, const fs::path& localtime, const fs::path& zoneinfo)
{
    std::optional<std::string> zone;
    if (tz_env != nullptr && *tz_env != '\0')
    {
        std::string_view value = tz_env;
        // TZ may carry a leading colon, as in ":Europe/Paris". A lone ":" leaves an empty name,
        // which plain_zone_name() refuses.
        if (value.front() == ':')
        {
            value.remove_prefix(1);
        }
        // A rule such as "EST5EDT,M3.2.0,M11.1.0" is taken as a name here and refused for its
        // comma. The localtime link is not tried after a TZ value fails.
        zone = value.starts_with('/') ? zone_in_path(value) : std::optional<std::string>(value);
    }
    else
    {
        std::error_code error;
        // Fails when localtime is a regular file and not a link, since a copy does not tell its
        // zone's name. A relative target works too, as only the part after "zoneinfo/" is used.
        const fs::path target = fs::read_symlink(localtime, error);
        if (error)
        {
            return std::nullopt;
        }
        zone = zone_in_path(target.string());
    }
    if (!zone || !plain_zone_name(*zone))
    {
        return std::nullopt;
    }
    std::error_code error;
    // A folder such as "Europe" passes the name check but is refused here. The error_code overload
    // answers false for a missing file and does not throw.
    if (!fs::is_regular_file(zoneinfo / *zone, error))
    {
        return std::nullopt;
    }
    return reported_name(std::move(*zone));
}

} // namespace lurq::platform
