/*
 * Requests paths from serve_asset over small in-memory tables and checks status, body and MIME
 * type. The first test walks the lookup from exact key to the index page as fallback. The others
 * damage stored streams or leave the index out, to separate a 500 for unreadable data from a 404
 * for a missing index. Tables come from make_asset_table, and damage goes through replace_stream,
 * which swaps the table inside the same holder.
 */
#include "framework/asset_protocol.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "asset_test_table.hpp"

namespace lurq::framework
{
namespace
{

using testing::make_asset_table;

const std::string k_shell = "<!doctype html><div id=\"root\"></div><script src=\"/assets/app.js\"></script>";
const std::string k_png = std::string("\x89PNG\r\n\x1a\n", 8) + "pixels";
// The explicit length keeps the zero bytes, at which a plain literal conversion would stop.
const std::string k_webp = std::string("RIFF\x10\0\0\0WEBPVP8 ", 16);
const std::string k_wav = std::string("RIFF\x24\0\0\0WAVEfmt ", 16);

// Some entries exist for one rule each: mislabelled.png holds WebP bytes, and the key "/%zz/"
// followed by U+FFFD is what the request "/%zz/%ff" decodes to.
std::vector<tools::AssetInput> site()
{
    return {
        {"/index.html", k_shell},
        {"/settings/friend-recommend.html", "friend-recommend page"},
        {"/chat/group/[conversationId].html", "group route page"},
        {"/add-friends/index.html", "add-friends index"},
        {"/+not-found.html", "not-found page"},
        {"/tray-preview.html", "<html>tray preview</html>"},
        {"/assets/app.js", "console.log('app');"},
        {"/assets/app.css", "body{}"},
        {"/assets/avatar.png", k_png},
        {"/assets/mislabelled.png", k_webp},
        {"/sounds/lurq_message.wav", k_wav},
        {"/caf\xC3\xA9.html", "cafe page"},
        {"/%zz/\xEF\xBF\xBD", "escaped page"},
    };
}

struct ServeCase
{
    const char* path;
    std::string body;
    const char* mime;
};

// An exact key wins, then the path with .html added, then index.html inside it, and whatever is
// left gets the shell with status 200. So "/add-friends" reaches "/add-friends/index.html", while
// "/chat/group/abc" gets the shell, because the bracketed route file answers only to its literal
// name. Keys are case-sensitive, so "/TRAY-PREVIEW.html" also falls back. The MIME type follows
// the content where it contradicts the extension: mislabelled.png is served as image/webp.
TEST(AssetProtocol, ServesEachPathByItsLookupOrder)
{
    const auto assets = make_asset_table(site());
    ASSERT_TRUE(assets);
    const std::vector<ServeCase> cases{
        {"/", k_shell, "text/html; charset=utf-8"},
        {"", k_shell, "text/html; charset=utf-8"},
        {"//", k_shell, "text/html; charset=utf-8"},
        {"/index.html", k_shell, "text/html; charset=utf-8"},
        {"/settings/friend-recommend", "friend-recommend page", "text/html; charset=utf-8"},
        {"/chat/group/abc", k_shell, "text/html; charset=utf-8"},
        {"/chat/group/%5BconversationId%5D", "group route page", "text/html; charset=utf-8"},
        {"/add-friends/", "add-friends index", "text/html; charset=utf-8"},
        {"/add-friends", "add-friends index", "text/html; charset=utf-8"},
        {"/%2Bnot-found.html", "not-found page", "text/html; charset=utf-8"},
        {"/tray-preview.html", "<html>tray preview</html>", "text/html; charset=utf-8"},
        {"/tray-preview", "<html>tray preview</html>", "text/html; charset=utf-8"},
        {"/TRAY-PREVIEW.html", k_shell, "text/html; charset=utf-8"},
        {"/assets/app.js", "console.log('app');", "text/javascript; charset=utf-8"},
        {"/assets/app.js/", "console.log('app');", "text/javascript; charset=utf-8"},
        {"/assets/app.css", "body{}", "text/css; charset=utf-8"},
        {"/assets/avatar.png", k_png, "image/png"},
        {"/assets/mislabelled.png", k_webp, "image/webp"},
        {"/sounds/lurq_message.wav", k_wav, "audio/wav"},
        {"/caf%C3%A9", "cafe page", "text/html; charset=utf-8"},
        {"/%zz/%ff", "escaped page", "application/octet-stream"},
        {"/%zz/\xFF", "escaped page", "application/octet-stream"},
        {"/%2e%2e/%2e%2e/etc/passwd", k_shell, "text/html; charset=utf-8"},
        {"/../../etc/passwd", k_shell, "text/html; charset=utf-8"},
        {"/%00", k_shell, "text/html; charset=utf-8"},
        {"/50%", k_shell, "text/html; charset=utf-8"},
    };
    for (const ServeCase& c : cases)
    {
        const AssetResponse response = serve_asset(assets->table, c.path);
        EXPECT_EQ(response.status, 200) << c.path;
        EXPECT_EQ(response.body, c.body) << c.path;
        EXPECT_EQ(response.mime, c.mime) << c.path;
    }
}

TEST(AssetProtocol, DamagedEntryFailsOnlyItsOwnRequests)
{
    const auto assets = make_asset_table(site());
    ASSERT_TRUE(assets);
    // The good stream is copied before the loop, because stored_stream reads whatever the slot
    // points at now, which after the first round is a damaged one.
    const std::string stream = assets->stored_stream("/assets/app.js");
    ASSERT_GT(stream.size(), 2U);
    // Bytes after a complete stream count as damage too, and an empty stream is an error rather
    // than an empty file.
    const std::vector<std::pair<const char*, std::string>> damages{
        {"truncated stream", stream.substr(0, stream.size() / 2)},
        {"garbage", std::string(stream.size(), '\xFF')},
        {"empty", std::string()},
        {"trailing bytes", stream + "xx"},
    };
    for (const auto& [name, bytes] : damages)
    {
        assets->replace_stream("/assets/app.js", bytes);
        EXPECT_EQ(serve_asset(assets->table, "/assets/app.js").status, 500) << name;
        // The shell is requested after each damage to show that a failed decode leaves the other
        // entries usable.
        const AssetResponse after = serve_asset(assets->table, "/");
        EXPECT_EQ(after.status, 200) << name;
        EXPECT_EQ(after.body, k_shell) << name;
    }
}

TEST(AssetProtocol, DamagedIndexFailsTheFallbackOnly)
{
    const auto assets = make_asset_table(site());
    ASSERT_TRUE(assets);
    // With the index unreadable, a path that needs the fallback gets 500 and not 404, since the
    // entry exists. The tray preview has its own key and never touches the index.
    assets->replace_stream("/index.html", "not brotli at all");
    EXPECT_EQ(serve_asset(assets->table, "/chat/group/abc").status, 500);
    EXPECT_EQ(serve_asset(assets->table, "/").status, 500);
    EXPECT_EQ(serve_asset(assets->table, "/tray-preview.html").status, 200);
}

TEST(AssetProtocol, NotFoundOnlyWhenIndexIsMissing)
{
    // Without an index there is no fallback, so unmatched paths get 404, while "/about" still
    // resolves through its .html file.
    const auto assets = make_asset_table({{"/assets/app.js", "console.log('app');"}, {"/about.html", "about"}});
    ASSERT_TRUE(assets);
    for (const char* path : {"/", "", "/index.html", "/chat/group/abc", "/%2e%2e/etc/passwd"})
    {
        const AssetResponse response = serve_asset(assets->table, path);
        EXPECT_EQ(response.status, 404) << path;
    }
    EXPECT_EQ(serve_asset(assets->table, "/about").status, 200);
    EXPECT_EQ(serve_asset(assets->table, "/assets/app.js").status, 200);
}

} // namespace
} // namespace lurq::framework
