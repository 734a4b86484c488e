/*
 * Checks the build-time hash and packer against the lookup code used at run time. Generated keys
 * go through build_perfect_hash and are located again with the framework's own hash, bucket and
 * slot functions, then through pack_assets and an AssetTable. A last test feeds in key sets that
 * have to be refused.
 */
#include "perfect_hash.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "asset_pack_lib.hpp"
#include "framework/asset_hash.hpp"
#include "framework/asset_table.hpp"

namespace lurq::tools
{
namespace
{

// The index in the file name makes each key unique, while i % 37 spreads them over up to 37
// folders: 40 gives /assets/assets/feature-3/image.40.png.
std::vector<std::string> synthetic_keys(std::size_t count)
{
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < count; ++i)
    {
        keys.push_back("/assets/assets/feature-" + std::to_string(i % 37) + "/image." + std::to_string(i) + ".png");
    }
    return keys;
}

TEST(PerfectHash, EverySetSizeGetsOneSlotPerKeyFoundByTheRuntimeFormula)
{
    for (const std::size_t count : {1U, 2U, 3U, 7U, 100U, 1015U, 5000U})
    {
        const std::vector<std::string> keys = synthetic_keys(count);
        // Views into keys, which must stay alive and unchanged while they are used.
        const std::vector<std::string_view> views(keys.begin(), keys.end());
        auto hash = build_perfect_hash(views);
        ASSERT_TRUE(hash) << count << ": " << hash.error().message;
        std::set<std::uint32_t> slots;
        for (std::size_t i = 0; i < keys.size(); ++i)
        {
            // The lookup is repeated step by step: key and seed give the hash, the hash picks a
            // bucket, and that bucket's displacement helps turn the hash into a slot.
            const std::uint64_t h = framework::asset_key_hash(keys[i], hash->seed);
            const std::uint32_t bucket =
                framework::asset_bucket_of(h, static_cast<std::uint32_t>(hash->displacements.size()));
            const std::uint32_t slot = framework::asset_slot_of(h, hash->displacements[bucket], hash->slot_count);
            EXPECT_EQ(slot, hash->slot_of_key[i]) << keys[i];
            slots.insert(slot);
        }
        // A set drops repeats, so as many slots as keys means no two keys share one.
        EXPECT_EQ(slots.size(), keys.size()) << count << " keys collide";
    }
}

TEST(PerfectHash, ManySyntheticKeysRoundTripThroughAPackedTable)
{
    std::vector<AssetInput> inputs;
    for (const std::string& key : synthetic_keys(5000))
    {
        inputs.push_back({key, "content of " + key});
    }
    auto packed = pack_assets(inputs, PackOptions{1, 0});
    ASSERT_TRUE(packed) << packed.error().message;
    const framework::AssetTable table(packed->descriptor());
    ASSERT_EQ(table.size(), inputs.size());
    for (const AssetInput& input : inputs)
    {
        auto bytes = table.get(input.key);
        ASSERT_TRUE(bytes && bytes.value()) << input.key;
        EXPECT_EQ(*bytes.value(), input.content);
    }
    // Near misses: an index one past the last (4999), another letter case, no leading slash, and
    // the bare root.
    for (const char* unknown : {"/assets/assets/feature-0/image.5000.png", "/assets/assets/feature-0/image.0.PNG",
                                "assets/assets/feature-0/image.0.png", "/"})
    {
        EXPECT_FALSE(table.contains(unknown)) << unknown;
    }
}

TEST(PerfectHash, RejectsBadKeySets)
{
    const std::vector<std::string_view> duplicate{"/a.html", "/b.html", "/a.html"};
    auto hash = build_perfect_hash(duplicate);
    ASSERT_FALSE(hash);
    EXPECT_EQ(hash.error().code, "duplicate_key");

    // Each bad key sits beside a good one: relative, empty, then repeated.
    const std::vector<std::pair<std::vector<AssetInput>, const char*>> cases{
        {{{"/index.html", "a"}, {"relative.html", "b"}}, "invalid_argument"},
        {{{"/index.html", "a"}, {"", "b"}}, "invalid_argument"},
        {{{"/index.html", "a"}, {"/index.html", "b"}}, "duplicate_key"},
    };
    for (const auto& [inputs, code] : cases)
    {
        auto packed = pack_assets(inputs, PackOptions{1, 1});
        ASSERT_FALSE(packed) << code;
        EXPECT_EQ(packed.error().code, code);
    }
}

} // namespace
} // namespace lurq::tools
