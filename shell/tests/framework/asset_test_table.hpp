/*
 * Packs assets in memory and lets tests damage single entries. make_asset_table builds the holder,
 * whose table views the blob and slots in packed, so every change to those arrays must be followed
 * by a new table. Both stream methods find their entry through slot_index, which scans the slots
 * one by one.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "asset_pack_lib.hpp"
#include "framework/asset_table.hpp"

namespace lurq::framework::testing
{

/// An in-memory table packed with the build tool's own code; holds the arrays the table views.
struct TestAssetTable
{
    tools::PackedAssets packed;
    AssetTable table{AssetDescriptor{}};

    /// The brotli stream stored for `key`.
    std::string stored_stream(std::string_view key) const
    {
        const std::size_t i = slot_index(key);
        if (i == packed.slots.size())
        {
            return {};
        }
        const AssetSlot& slot = packed.slots[i];
        return std::string(reinterpret_cast<const char*>(packed.blob.data()) + slot.value_offset, slot.value_length);
    }

    /// Points `key` at `stream` instead of its packed value, as a damaged build would; other entries keep theirs.
    void replace_stream(std::string_view key, std::string_view stream)
    {
        const std::size_t i = slot_index(key);
        // A fatal assertion only leaves this method, so an unknown key records a failure and
        // changes nothing.
        ASSERT_LT(i, packed.slots.size()) << key;
        AssetSlot* slot = &packed.slots[i];
        // The offset is taken before the append, when the blob's size is exactly where the new
        // stream will begin.
        slot->value_offset = static_cast<std::uint32_t>(packed.blob.size());
        slot->value_length = static_cast<std::uint32_t>(stream.size());
        packed.blob.insert(packed.blob.end(), stream.begin(), stream.end());
        // The append may move the blob to new memory, so the old table's view could dangle.
        table = AssetTable(packed.descriptor());
    }

  private:
    std::size_t slot_index(std::string_view key) const
    {
        for (std::size_t i = 0; i < packed.slots.size(); ++i)
        {
            const AssetSlot& slot = packed.slots[i];
            const std::string_view stored(reinterpret_cast<const char*>(packed.blob.data()) + slot.key_offset,
                                          slot.key_length);
            // Empty slots are skipped, so an empty key matches none of them. When nothing matches,
            // the slot count is returned as the "not found" value.
            if (slot.key_length != 0 && stored == key)
            {
                return i;
            }
        }
        return packed.slots.size();
    }
};

inline std::unique_ptr<TestAssetTable> make_asset_table(const std::vector<tools::AssetInput>& inputs)
{
    auto result = tools::pack_assets(inputs, tools::PackOptions{5, 1});
    if (!result)
    {
        ADD_FAILURE() << result.error().code << ": " << result.error().message;
        return nullptr;
    }
    auto made = std::make_unique<TestAssetTable>();
    made->packed = std::move(result).value();
    // The descriptor is taken only once the arrays are in the heap-allocated holder, where they
    // stay for as long as the table uses them.
    made->table = AssetTable(made->packed.descriptor());
    return made;
}

} // namespace lurq::framework::testing
