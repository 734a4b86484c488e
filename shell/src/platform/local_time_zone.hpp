#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace lurq::platform
{

/// The device's time zone as an IANA name ("Europe/Berlin"; the UTC family as "UTC"), read the way the web view's
/// own date library reads it: `tz_env` (the TZ variable, null when unset) names it, else the link `localtime`
/// points into the zone database. Empty when the system does not name a zone plainly (a POSIX rule, a copied
/// file, a name the database at `zoneinfo` does not have): the page then asks its own library.
std::optional<std::string> local_time_zone(const char* tz_env,
                                           const std::filesystem::path& localtime = "/etc/localtime",
                                           const std::filesystem::path& zoneinfo = "/usr/share/zoneinfo");

} // namespace lurq::platform
