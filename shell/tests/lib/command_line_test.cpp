/*
 * Checks how the start options are read: the automation switch and the data folder in both its
 * spellings. Unknown options are skipped, while a data folder option without a value is an error.
 */
#include <gtest/gtest.h>

#include "lib/command_line.hpp"

namespace lurq::lib
{
namespace
{

struct LineCase
{
    const char* name;
    std::vector<std::string> args;
    bool automation;
    std::optional<std::string> data_dir;
};

// GoogleTest finds this overload through the namespace of LineCase and prints the case name
// instead of the raw bytes of the struct.
void PrintTo(const LineCase& value, std::ostream* out)
{
    *out << value.name;
}

class CommandLineTest : public testing::TestWithParam<LineCase>
{
};

TEST_P(CommandLineTest, ReadsTheFirstStartsOptions)
{
    const auto& test = GetParam();
    auto parsed = parse_command_line(test.args, "/work");
    ASSERT_TRUE(parsed.ok()) << parsed.error().message;
    EXPECT_EQ(parsed->automation, test.automation);
    // The parsed path becomes an optional string so that both sides have one type, and a missing
    // folder compares equal to nullopt. For "profiles/../p2" with the base "/work" the joined path
    // is normalised to "/work/p2".
    EXPECT_EQ(parsed->data_dir ? std::optional(parsed->data_dir->string()) : std::nullopt, test.data_dir);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineTest,
    testing::Values(LineCase{"none", {}, false, std::nullopt},
                    LineCase{"unknown_ignored", {"--whatever", "x"}, false, std::nullopt},
                    LineCase{"both", {"--automation", "--data-dir", "/tmp/p"}, true, "/tmp/p"},
                    LineCase{"equals_form", {"--data-dir=/tmp/q"}, false, "/tmp/q"},
                    LineCase{"relative_made_absolute", {"--data-dir", "profiles/../p2"}, false, "/work/p2"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLineTest, DataDirWithoutAFolderIsRejected)
{
    // The value can be missing, an empty argument of its own, or empty after the equals sign.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--data-dir"}, {"--data-dir", ""}, {"--data-dir="}})
    {
        auto parsed = parse_command_line(args, "/work");
        ASSERT_FALSE(parsed.ok());
        EXPECT_EQ(parsed.error().code, "invalid_argument");
    }
}

} // namespace
} // namespace lurq::lib
