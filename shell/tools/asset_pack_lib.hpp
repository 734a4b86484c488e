#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/asset_descriptor.hpp"
#include "util/result.hpp"

namespace lurq::tools
{

/// One file of the web build: its table key ("/" + relative path) and its bytes.
struct AssetInput
{
    std::string key;
    std::string content;
};

struct PackOptions
{
    int max_quality = 11; // brotli quality for small files; large ones get less so the build stays quick
    unsigned threads = 0; // 0: one per hardware thread
};

/// The table's arrays and blob, owned; `descriptor()` views them for an `AssetTable` or the code generator.
struct PackedAssets
{
    std::uint64_t seed = 0;
    std::vector<std::uint32_t> displacements;
    std::vector<framework::AssetSlot> slots;
    std::vector<unsigned char> blob; // every key, then each distinct value's brotli stream once
    std::uint32_t entry_count = 0;

    framework::AssetDescriptor descriptor() const
    {
        return framework::AssetDescriptor{seed, displacements, slots, blob, entry_count};
    }
};

/// The brotli quality used for content of `size` bytes, at most `max_quality`.
int brotli_quality_for(std::size_t size, int max_quality);

/// One brotli stream of `content`. Error "compress_failed".
util::result<std::string> brotli_compress(std::string_view content, int quality);

/// Compresses every input (identical contents share one stream) and lays them out under a perfect hash.
/// Errors: "invalid_argument" (a key not starting with "/", or sizes beyond 32-bit offsets),
/// "duplicate_key", "hash_failed", "compress_failed".
util::result<PackedAssets> pack_assets(std::span<const AssetInput> inputs, const PackOptions& options);

} // namespace lurq::tools
