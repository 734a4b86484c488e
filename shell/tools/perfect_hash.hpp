#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "util/result.hpp"

namespace lurq::tools
{

/// A minimal-search perfect hash (hash and displace) over a fixed key set, placed with the runtime's own
/// asset_key_hash / asset_bucket_of / asset_slot_of so the table finds each key with one probe.
struct PerfectHash
{
    std::uint64_t seed = 0;
    std::vector<std::uint32_t> displacements; // one per bucket
    std::uint32_t slot_count = 0;
    std::vector<std::uint32_t> slot_of_key; // parallel to the input keys
};

/// Places every key in its own slot. Errors: "duplicate_key", "invalid_argument" (too many keys for
/// 32-bit displacements), "hash_failed" (no seed separated the keys).
util::result<PerfectHash> build_perfect_hash(std::span<const std::string_view> keys);

} // namespace lurq::tools
