/*
 * Checks read_web_build against small folders written to disk: the keys and bytes it returns for a
 * valid build, and the error for a folder that is not one. The fixture gives each test a fresh
 * directory under the temp path and removes it afterwards.
 */
#include "web_build.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace lurq::tools
{
namespace
{

namespace fs = std::filesystem;

class WebBuildTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("lurq-web-build-" + std::to_string(::getpid()));
        // Clears what a crashed run with the same process id may have left.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    void write(const std::string& relative, const std::string& bytes)
    {
        const fs::path path = m_dir / relative;
        fs::create_directories(path.parent_path());
        // The temporary stream closes at the end of the statement, so the bytes are written out
        // before the folder is read.
        std::ofstream(path, std::ios::binary) << bytes;
    }

    fs::path m_dir;
};

TEST_F(WebBuildTest, KeysAreRootedRelativePathsWithSlashes)
{
    // The PNG entry gives its length, 5, because a plain literal would end at the zero byte.
    const std::map<std::string, std::string> files{
        {"index.html", "shell"},
        {"(main)/me.html", "shell"},
        {"chat/group/[conversationId].html", "shell"},
        {"+not-found.html", "shell"},
        {"assets/assets/avatars/a b.png", std::string("\x89PNG\0", 5)},
        {"sounds/lurq_message.wav", "RIFF"},
        {"Upper/Case.JS", "x"},
    };
    for (const auto& [relative, bytes] : files)
    {
        write(relative, bytes);
    }
    fs::create_directories(m_dir / "empty-folder");

    auto inputs = read_web_build(m_dir);
    ASSERT_TRUE(inputs) << inputs.error().message;
    std::map<std::string, std::string> read;
    for (const AssetInput& input : inputs.value())
    {
        read[input.key] = input.content;
    }
    std::map<std::string, std::string> expected;
    for (const auto& [relative, bytes] : files)
    {
        expected["/" + relative] = bytes;
    }
    EXPECT_EQ(read, expected);
}

TEST_F(WebBuildTest, FolderWithoutIndexIsNotAWebBuild)
{
    write("assets/app.js", "x");
    // A folder with files but no index.html, and one that does not exist, must give the same
    // error.
    for (const fs::path& dir : {m_dir, m_dir / "missing"})
    {
        auto inputs = read_web_build(dir);
        ASSERT_FALSE(inputs) << dir;
        EXPECT_EQ(inputs.error().code, "not_found");
        EXPECT_NE(inputs.error().message.find("npm run build"), std::string::npos);
    }
}

} // namespace
} // namespace lurq::tools
