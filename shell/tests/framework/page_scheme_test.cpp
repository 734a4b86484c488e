/*
 * Tests how the page scheme finds the files a start page refers to and how its handler answers
 * requests from an asset table. The first test feeds HTML snippets to page_subresources. The
 * others build a small table in memory, create a handler from it and compare its answers with
 * serve_asset or with fixed values, including a table that has no start page.
 */
#include "framework/page_scheme.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "asset_test_table.hpp"
#include "framework/asset_protocol.hpp"

namespace lurq::framework
{
namespace
{

using testing::make_asset_table;

struct SubresourceCase
{
    const char* name;
    std::string html;
    // Compared as a whole vector, so order and repeats count: a path listed twice or in the wrong
    // place fails the row.
    std::vector<std::string> paths;
};

TEST(PageScheme, FindsTheOwnFilesAPageNamesInItsOrder)
{
    // For example, "/app.js?v=2", "/app.js#x" and "/app.js" all come down to "/app.js", which is
    // kept once. "//cdn.example/x.js" starts with a slash too but names another host, and a lone
    // "/" names no file, so neither may appear.
    const std::vector<SubresourceCase> cases{
        {"the built start page",
         "<script type=\"module\" crossorigin src=\"/assets/index-a1.js\"></script>\n"
         "<link rel=\"stylesheet\" crossorigin href=\"/assets/index-b2.css\">",
         {"/assets/index-a1.js", "/assets/index-b2.css"}},
        {"page order across attributes",
         "<link href=\"/a.css\"><script src=\"/b.js\"></script><link href=\"/c.css\">",
         {"/a.css", "/b.js", "/c.css"}},
        {"query and fragment dropped, each once",
         "<script src=\"/app.js?v=2\"></script><link href=\"/app.js#x\"><img src=\"/app.js\">",
         {"/app.js"}},
        {"other hosts and relative names left out",
         "<script src=\"//cdn.example/x.js\"></script><a href=\"https://example.com/\"></a>"
         "<script src=\"assets/rel.js\"></script><img src=\"\"><img src=\"/\"><script src=\"/own.js\"></script>",
         {"/own.js"}},
        {"attributes only, not text", "<p>src=\"/not-an-attribute.js\"</p>", {}},
        {"an unterminated value ends the search", "<script src=\"/ok.js\"></script><img src=\"/cut.png", {"/ok.js"}},
    };
    for (const SubresourceCase& c : cases)
    {
        EXPECT_EQ(page_subresources(c.html), c.paths) << c.name;
    }
}

TEST(PageScheme, AnswersTheStartPagesFilesOnceFromWhatWasPrepared)
{
    // The script is named before the stylesheet, and the damaged-entry check at the end of the
    // test depends on that order.
    const std::string page = "<script type=\"module\" src=\"/assets/app.js\"></script><link href=\"/assets/app.css\">";
    // lazy.js is in the table but not named by the page, so it covers a file that is served
    // without having been prepared.
    const auto assets = make_asset_table({
        {"/index.html", page},
        {"/assets/app.js", "console.log('app');"},
        {"/assets/app.css", "body{}"},
        {"/assets/lazy.js", "export {};"},
    });
    ASSERT_TRUE(assets);
    const SchemeHandler handler = asset_scheme_handler(assets->table);

    // Each answer is what the table serves for the path, prepared or not.
    for (const char* path : {"/assets/app.css", "/", "/assets/lazy.js", "/chat/group/abc", "/assets/app.css"})
    {
        // Asking the table directly gives the reference answer, so the loop holds for the unknown
        // path /chat/group/abc too without spelling out what is served there.
        const AssetResponse expected = serve_asset(assets->table, path);
        const SchemeResponse answer = handler(path);
        EXPECT_EQ(answer.status, expected.status) << path;
        EXPECT_EQ(answer.mime, expected.mime) << path;
        EXPECT_EQ(answer.body, expected.body) << path;
    }

    // The script was prepared before its stylesheet, which was taken above: its first answer is the prepared one,
    // whatever its entry holds now, and every later one is served anew.
    assets->replace_stream("/assets/app.js", "damaged");
    const SchemeResponse first = handler("/assets/app.js");
    EXPECT_EQ(first.status, 200);
    EXPECT_EQ(first.body, "console.log('app');");
    EXPECT_EQ(first.mime, "text/javascript; charset=utf-8");
    // The call above used up the prepared copy, so this one reads the entry that now holds
    // "damaged" and reports 500 instead of sending a broken body.
    EXPECT_EQ(handler("/assets/app.js").status, 500);
}

TEST(PageScheme, ServesEveryRequestItselfWithoutAStartPage)
{
    const auto assets = make_asset_table({{"/assets/app.js", "console.log('app');"}});
    ASSERT_TRUE(assets);
    const SchemeHandler handler = asset_scheme_handler(assets->table);
    // Without /index.html there is no page to take file names from: "/" is 404, yet the script is
    // still found in the table on request.
    EXPECT_EQ(handler("/").status, 404);
    EXPECT_EQ(handler("/assets/app.js").body, "console.log('app');");
}

} // namespace
} // namespace lurq::framework
