/*
 * Runs resolve_app_paths against a made-up environment, so the results do not depend on the
 * machine the test runs on. Each parameterised case gives a map of variables and an optional data
 * directory, and the shared test body compares all five resolved folders with the expected ones. A
 * separate plain test covers the case where no usable home exists.
 */
#include <map>

#include <gtest/gtest.h>

#include "framework/app_paths.hpp"

namespace lurq::framework
{
namespace
{

struct PathsCase
{
    const char* name;
    // The transparent comparator lets the lookup search with a string_view directly, without
    // building a std::string first.
    std::map<std::string, std::string, std::less<>> env;
    std::optional<std::filesystem::path> data_dir;
    AppPaths expected;
};

// GoogleTest finds this overload by argument type and prints the case name instead of a raw byte
// dump.
void PrintTo(const PathsCase& value, std::ostream* out)
{
    *out << value.name;
}

class AppPathsTest : public testing::TestWithParam<PathsCase>
{
};

TEST_P(AppPathsTest, ResolvesEveryFolder)
{
    const auto& test = GetParam();
    auto paths = resolve_app_paths("app.id", test.data_dir,
                                   [&](std::string_view name) -> std::optional<std::string>
                                   {
                                       auto found = test.env.find(name);
                                       // A variable that is set but empty comes back as an empty
                                       // string, not as nullopt, so the resolver itself has to
                                       // treat it as unset.
                                       return found == test.env.end() ? std::nullopt : std::optional(found->second);
                                   });
    ASSERT_TRUE(paths.ok()) << paths.error().message;
    EXPECT_EQ(paths->profile_dir, test.expected.profile_dir);
    EXPECT_EQ(paths->web_data, test.expected.web_data);
    EXPECT_EQ(paths->web_cache, test.expected.web_cache);
    EXPECT_EQ(paths->log_dir, test.expected.log_dir);
    EXPECT_EQ(paths->instance_dir, test.expected.instance_dir);
}

// In home_defaults, the empty XDG_DATA_HOME and the relative XDG_CACHE_HOME both fall back to
// folders under /h, and without a runtime directory instance_dir lands in the state folder. In
// data_dir_wins, everything sits directly under /p with no app.id part, and even the given /r is
// ignored.
INSTANTIATE_TEST_SUITE_P(
    Cases, AppPathsTest,
    testing::Values(PathsCase{"xdg",
                              {{"HOME", "/h"},
                               {"XDG_DATA_HOME", "/d"},
                               {"XDG_CACHE_HOME", "/c"},
                               {"XDG_STATE_HOME", "/s"},
                               {"XDG_RUNTIME_DIR", "/r"}},
                              std::nullopt,
                              {"/d/app.id", "/d/app.id/webdata", "/c/app.id", "/s/app.id/logs", "/r/app.id"}},
                    PathsCase{"home_defaults",
                              {{"HOME", "/h"}, {"XDG_DATA_HOME", ""}, {"XDG_CACHE_HOME", "relative/c"}},
                              std::nullopt,
                              {"/h/.local/share/app.id", "/h/.local/share/app.id/webdata", "/h/.cache/app.id",
                               "/h/.local/state/app.id/logs", "/h/.local/state/app.id"}},
                    PathsCase{"data_dir_wins",
                              {{"HOME", "/h"}, {"XDG_RUNTIME_DIR", "/r"}},
                              std::filesystem::path("/p"),
                              {"/p", "/p/webdata", "/p/webcache", "/p/logs", "/p"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AppPathsTest, FailsWithoutAHomeForMissingXdgFolders)
{
    // A relative HOME counts as no home at all, so there is nothing to build the defaults from.
    auto paths = resolve_app_paths("app.id", std::nullopt,
                                   [](std::string_view name) -> std::optional<std::string>
                                   { return name == "HOME" ? std::optional<std::string>("relative") : std::nullopt; });
    ASSERT_FALSE(paths.ok());
    EXPECT_EQ(paths.error().code, "no_home");
}

} // namespace
} // namespace lurq::framework
