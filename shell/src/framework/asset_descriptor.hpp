#pragma once

#include <cstdint>
#include <span>

namespace lurq::framework
{

/// One slot of the perfect-hash table. Offsets point into the descriptor's blob; an empty slot has
/// key_length 0 (every key begins with "/").
struct AssetSlot
{
    std::uint32_t key_offset;
    std::uint32_t key_length;
    std::uint32_t value_offset;
    std::uint32_t value_length;
    std::uint32_t decoded_length;
};

/// Everything an `AssetTable` reads; generated at build time as constant arrays over the linked blob, or
/// built in memory by the packer for tests. The table only views these spans, so they must outlive it.
struct AssetDescriptor
{
    std::uint64_t seed = 0;
    std::span<const std::uint32_t> displacements; // one per bucket
    std::span<const AssetSlot> slots;
    std::span<const unsigned char> blob; // keys and brotli streams
    std::uint32_t entry_count = 0;
};

} // namespace lurq::framework
