/*
 * Checks how the zone name is worked out from a TZ value, a localtime path and a zone database
 * folder. Each row builds its own temporary tree with four small zone files, makes localtime a
 * link or a plain file, and passes these paths straight to the call, so neither the process's TZ
 * nor the machine's own localtime decides the result.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "fakes/temp_dir.hpp"
#include "platform/local_time_zone.hpp"

namespace lurq::platform
{
namespace
{

namespace fs = std::filesystem;

TEST(LocalTimeZone, NamesTheZoneTheSystemPointsAtOrNothing)
{
    struct Case
    {
        const char* name;
        const char* tz;          // null: unset
        const char* link_target; // where the localtime link points, relative to the fixture; null: a plain file
        std::optional<std::string> expected;
    };
    // In the rows where TZ is set but unusable, the link still points at Berlin, so an empty
    // answer proves there is no falling back to it. "../zoneinfo/Asia/Tokyo" and "Asia//Tokyo"
    // both resolve to a file that exists in the fixture, so looking for the file is not enough to
    // turn them down.
    const Case cases[] = {
        {"the localtime link into the database", nullptr, "zoneinfo/Europe/Berlin", "Europe/Berlin"},
        {"a link into the database's posix variant", nullptr, "zoneinfo/posix/Asia/Tokyo", "Asia/Tokyo"},
        {"a link to the UTC zone", nullptr, "zoneinfo/Etc/UTC", "UTC"},
        {"a link to a zone the database lacks", nullptr, "zoneinfo/Mars/Olympus", std::nullopt},
        {"a link outside any database", nullptr, "elsewhere/Berlin", std::nullopt},
        {"a copied file, not a link", nullptr, nullptr, std::nullopt},
        {"TZ names a zone", "Asia/Tokyo", "zoneinfo/Europe/Berlin", "Asia/Tokyo"},
        {"TZ with the leading colon", ":Asia/Tokyo", "zoneinfo/Europe/Berlin", "Asia/Tokyo"},
        {"TZ names a zone by its file", "/usr/share/zoneinfo/Europe/Berlin", nullptr, "Europe/Berlin"},
        {"an empty TZ counts as unset", "", "zoneinfo/Asia/Tokyo", "Asia/Tokyo"},
        {"TZ holds a POSIX rule", "CET-1CEST,M3.5.0,M10.5.0/3", "zoneinfo/Europe/Berlin", std::nullopt},
        {"TZ names a zone the database lacks", "Mars/Olympus", "zoneinfo/Europe/Berlin", std::nullopt},
        {"TZ climbs out of the database", "../zoneinfo/Asia/Tokyo", "zoneinfo/Europe/Berlin", std::nullopt},
        {"TZ with an empty part", "Asia//Tokyo", "zoneinfo/Europe/Berlin", std::nullopt},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const fs::path root = make_temp_dir("lurq-tz");
        for (const char* zone : {"Europe/Berlin", "Asia/Tokyo", "Etc/UTC", "posix/Asia/Tokyo"})
        {
            fs::create_directories((root / "zoneinfo" / zone).parent_path());
            std::ofstream(root / "zoneinfo" / zone) << "TZif";
        }
        const fs::path localtime = root / "localtime";
        if (c.link_target != nullptr)
        {
            // A link may dangle: the Mars/Olympus and elsewhere/Berlin targets are never created.
            fs::create_symlink(root / c.link_target, localtime);
        }
        else
        {
            std::ofstream(localtime) << "TZif";
        }

        EXPECT_EQ(local_time_zone(c.tz, localtime, root / "zoneinfo"), c.expected);
        fs::remove_all(root);
    }
}

} // namespace
} // namespace lurq::platform
