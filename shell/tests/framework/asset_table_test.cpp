/*
 * Exercises AssetTable directly, below the path rules of the protocol. A lookup has three outcomes
 * that must stay apart: the bytes, a successful result holding nothing for an unknown key, and an
 * error for an entry whose stored data cannot be read. The tests pack the same entries, then alter
 * streams or slots to provoke each outcome through get and iterate.
 */
#include "framework/asset_table.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "asset_test_table.hpp"

namespace lurq::framework
{
namespace
{

using testing::make_asset_table;

// Three keys share the same content, one value is empty, one contains zero bytes and one is over
// 300,000 bytes long, so sharing, emptiness, binary data and size are all covered.
std::vector<tools::AssetInput> entries()
{
    return {
        {"/index.html", "<!doctype html>shell"},
        {"/(main)/me.html", "<!doctype html>shell"},
        {"/chat/group/[conversationId].html", "<!doctype html>shell"},
        {"/empty.txt", ""},
        {"/binary.bin", std::string("\0\x01\xFF\0", 4)},
        {"/assets/big.js", std::string(300000, 'x') + "tail"},
    };
}

TEST(AssetTable, GetReturnsExactBytesForEveryKeyAndNothingForOthers)
{
    const auto assets = make_asset_table(entries());
    ASSERT_TRUE(assets);
    EXPECT_EQ(assets->table.size(), entries().size());
    for (const auto& entry : entries())
    {
        auto bytes = assets->table.get(entry.key);
        ASSERT_TRUE(bytes) << entry.key;
        // The outer result says whether reading worked and the inner optional whether the key
        // exists, so both are checked before the bytes are taken.
        ASSERT_TRUE(bytes.value().has_value()) << entry.key;
        EXPECT_EQ(*bytes.value(), entry.content) << entry.key;
    }
    // Each of these is close to a real key. The table matches exact strings only: case, trailing
    // slashes and missing .html endings are not smoothed over here.
    for (const char* unknown : {"/INDEX.HTML", "index.html", "", "/", "/index.html/", "/index.htm", "/index.html ",
                                "/(main)/me", "/chat/group/123.html"})
    {
        auto bytes = assets->table.get(unknown);
        ASSERT_TRUE(bytes) << unknown;
        EXPECT_FALSE(bytes.value().has_value()) << unknown;
        EXPECT_FALSE(assets->table.contains(unknown)) << unknown;
    }
}

TEST(AssetTable, DamagedValueIsAnErrorNotAMiss)
{
    const auto assets = make_asset_table(entries());
    ASSERT_TRUE(assets);
    assets->replace_stream("/assets/big.js", "\x1b\x00\x00");
    auto damaged = assets->table.get("/assets/big.js");
    ASSERT_FALSE(damaged);
    EXPECT_EQ(damaged.error().code, "asset_damaged");
    EXPECT_TRUE(assets->table.get("/index.html"));
}

TEST(AssetTable, OffsetsOutsideTheBlobAreDamageNotACrash)
{
    const auto assets = make_asset_table(entries());
    ASSERT_TRUE(assets);
    for (AssetSlot& slot : assets->packed.slots)
    {
        // Slots with a zero key length hold no entry and are left alone.
        if (slot.key_length != 0)
        {
            // The offset now points at the last byte of the blob, so a value longer than one byte
            // would run past the end.
            slot.value_offset = static_cast<std::uint32_t>(assets->packed.blob.size() - 1);
        }
    }
    const AssetTable table(assets->packed.descriptor());
    auto bytes = table.get("/index.html");
    ASSERT_FALSE(bytes);
    EXPECT_EQ(bytes.error().code, "asset_damaged");
}

TEST(AssetTable, IterateVisitsEveryEntryOnceWithItsBytes)
{
    const auto assets = make_asset_table(entries());
    ASSERT_TRUE(assets);
    assets->replace_stream("/binary.bin", "junk");
    std::map<std::string, std::string> seen;
    int damaged = 0;
    assets->table.iterate(
        [&](std::string_view key, const util::result<std::string>& bytes)
        {
            // Checked before the entry is stored, since the map would otherwise hide a second
            // visit to the same key.
            EXPECT_FALSE(seen.contains(std::string(key))) << key;
            if (bytes)
            {
                seen[std::string(key)] = bytes.value();
            }
            else
            {
                // A damaged entry is still visited with its key, and the marker lets the final map
                // comparison cover it as well.
                seen[std::string(key)] = "<damaged>";
                ++damaged;
            }
        });
    EXPECT_EQ(damaged, 1);
    std::map<std::string, std::string> expected;
    for (const auto& entry : entries())
    {
        expected[entry.key] = entry.content;
    }
    expected["/binary.bin"] = "<damaged>";
    EXPECT_EQ(seen, expected);
}

TEST(AssetTable, EmptyTableFindsNothing)
{
    const AssetTable table{AssetDescriptor{}};
    EXPECT_EQ(table.size(), 0U);
    auto bytes = table.get("/index.html");
    ASSERT_TRUE(bytes);
    EXPECT_FALSE(bytes.value().has_value());
}

} // namespace
} // namespace lurq::framework
