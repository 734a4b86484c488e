#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace lurq::framework
{

// The packer and the runtime lookup include this one header, so both place every key with the same code.

namespace detail
{
constexpr std::uint64_t asset_mix(std::uint64_t x) noexcept
{
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    x ^= x >> 31;
    return x;
}
} // namespace detail

/// 64-bit hash of an asset key under a seed. Pure; safe from any thread.
constexpr std::uint64_t asset_key_hash(std::string_view key, std::uint64_t seed) noexcept
{
    std::uint64_t h = detail::asset_mix(seed ^ (0x9e3779b97f4a7c15ULL * (key.size() + 1)));
    for (std::size_t i = 0; i < key.size(); i += 8)
    {
        std::uint64_t word = 0;
        for (std::size_t k = 0; k < 8 && i + k < key.size(); ++k)
        {
            word |= std::uint64_t{static_cast<unsigned char>(key[i + k])} << (8 * k);
        }
        h = detail::asset_mix(h ^ word) + 0x632be59bd9b4e019ULL;
    }
    return detail::asset_mix(h);
}

/// The bucket whose displacement places a key with hash `h`; `bucket_count` is at least 1.
constexpr std::uint32_t asset_bucket_of(std::uint64_t h, std::uint32_t bucket_count) noexcept
{
    return static_cast<std::uint32_t>(h % bucket_count);
}

/// The slot of a key with hash `h` under its bucket's displacement (d0 = displacement / slots,
/// d1 = displacement % slots): (f1 + d0 * f2 + d1) mod slots, with f2 never 0 so each d0 steps differently.
constexpr std::uint32_t asset_slot_of(std::uint64_t h, std::uint32_t displacement, std::uint32_t slot_count) noexcept
{
    const std::uint64_t m = slot_count;
    const std::uint64_t g = detail::asset_mix(h ^ 0xd6e8feb86659fd93ULL);
    const std::uint64_t f1 = (h >> 32) % m;
    const std::uint64_t f2 = m > 1 ? 1 + (g % (m - 1)) : 1;
    const std::uint64_t d0 = displacement / m;
    const std::uint64_t d1 = displacement % m;
    return static_cast<std::uint32_t>((f1 + (d0 % m) * f2 + d1) % m);
}

} // namespace lurq::framework
