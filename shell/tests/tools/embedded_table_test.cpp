#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/asset_protocol.hpp"
#include "framework/embedded_assets.hpp"
#include "web_build.hpp"

namespace lurq::tools
{
namespace
{

// The table linked into the executable against the web build it was packed from.
TEST(EmbeddedAssetTable, EveryFileOfTheWebBuildRoundTrips)
{
    auto files = read_web_build(LURQ_WEB_DIST_DIR);
    ASSERT_TRUE(files) << files.error().message;
    const framework::AssetTable& table = framework::embedded_asset_table();
    // A web build newer than the shell build shows up here as a list of stale keys, not a packer fault.
    std::vector<std::string> stale;
    for (const AssetInput& file : files.value())
    {
        auto bytes = table.get(file.key);
        ASSERT_TRUE(bytes) << file.key << ": " << bytes.error().message;
        if (!bytes.value() || *bytes.value() != file.content)
        {
            stale.push_back(file.key);
        }
    }
    EXPECT_EQ(table.size(), files->size());
    EXPECT_TRUE(stale.empty()) << stale.size() << " keys missing or different, first " << stale.front()
                               << "; rebuild the shell after `npm run build`";
    for (const char* unknown : {"/INDEX.HTML", "index.html", "/index.html/", "/no/such/file.js", ""})
    {
        EXPECT_FALSE(table.contains(unknown)) << unknown;
    }
}

TEST(EmbeddedAssetTable, RouteReloadGetsTheShellPage)
{
    const framework::AssetTable& table = framework::embedded_asset_table();
    auto index = table.get("/index.html");
    ASSERT_TRUE(index && index.value());
    const framework::AssetResponse response = framework::serve_asset(table, "/chat/group/123");
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.mime, "text/html; charset=utf-8");
    EXPECT_TRUE(response.body == *index.value());
}

} // namespace
} // namespace lurq::tools
