/*
 * Finds a table in which each key has a slot of its own. build_perfect_hash rejects duplicates,
 * sizes the arrays, then calls place with one seed after another until one works. place groups the
 * keys into buckets and searches, bucket by bucket, for a displacement that sends all of a
 * bucket's keys to free slots. It writes straight into the caller's PerfectHash, so a failed try
 * leaves partial values that the next one overwrites.
 */
#include "perfect_hash.hpp"

#include <algorithm>
#include <numeric>
#include <string>
#include <unordered_set>

#include "framework/asset_hash.hpp"

namespace lurq::tools
{

namespace
{
using framework::asset_bucket_of;
using framework::asset_key_hash;
using framework::asset_slot_of;

constexpr std::uint64_t k_max_seeds = 64;
// Displacements pack d0 and d1 into 32 bits, so slots * slots must fit.
constexpr std::uint64_t k_max_slots = 65535;

// Tries one seed; false when two keys of a bucket cannot be pulled apart (or share a hash).
bool place(std::span<const std::string_view> keys, std::uint64_t seed, PerfectHash& out)
{
    const std::uint32_t n = static_cast<std::uint32_t>(keys.size());
    const std::uint32_t buckets = static_cast<std::uint32_t>(out.displacements.size());
    const std::uint32_t m = out.slot_count;
    std::vector<std::uint64_t> hashes(n);
    std::vector<std::vector<std::uint32_t>> members(buckets);
    for (std::uint32_t i = 0; i < n; ++i)
    {
        hashes[i] = asset_key_hash(keys[i], seed);
        members[asset_bucket_of(hashes[i], buckets)].push_back(i);
    }
    std::vector<std::uint32_t> order(buckets);
    std::iota(order.begin(), order.end(), 0U);
    // Big buckets need several free slots at once, so they go first, while the table is emptiest.
    // The stable sort keeps ties in bucket order, which makes the search order repeatable.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return members[a].size() > members[b].size(); });

    std::vector<bool> taken(m, false);
    std::vector<std::uint32_t> trial;
    const std::uint64_t displacement_limit = std::uint64_t{m} * m;
    for (const std::uint32_t bucket : order)
    {
        const auto& keys_here = members[bucket];
        if (keys_here.empty())
        {
            out.displacements[bucket] = 0;
            continue;
        }
        bool placed = false;
        for (std::uint64_t d = 0; d < displacement_limit && !placed; ++d)
        {
            trial.clear();
            bool fits = true;
            for (const std::uint32_t k : keys_here)
            {
                const std::uint32_t s = asset_slot_of(hashes[k], static_cast<std::uint32_t>(d), m);
                // taken covers finished buckets only; trial catches two keys of this bucket
                // landing on one slot.
                if (taken[s] || std::find(trial.begin(), trial.end(), s) != trial.end())
                {
                    fits = false;
                    break;
                }
                trial.push_back(s);
            }
            if (!fits)
            {
                continue;
            }
            // Slots are claimed only once the whole bucket fits, so a rejected displacement leaves
            // nothing to undo.
            for (std::size_t j = 0; j < keys_here.size(); ++j)
            {
                taken[trial[j]] = true;
                out.slot_of_key[keys_here[j]] = trial[j];
            }
            out.displacements[bucket] = static_cast<std::uint32_t>(d);
            placed = true;
        }
        if (!placed)
        {
            return false;
        }
    }
    out.seed = seed;
    return true;
}
} // namespace

util::result<PerfectHash> build_perfect_hash(std::span<const std::string_view> keys)
{
    std::unordered_set<std::string_view> seen;
    // Equal keys hash alike under any seed, so without this check they would use up all the seeds
    // and end as "hash_failed".
    for (const std::string_view key : keys)
    {
        if (!seen.insert(key).second)
        {
            return util::make_error("duplicate_key", "key " + std::string(key) + " appears twice");
        }
    }
    const std::uint64_t n = keys.size();
    PerfectHash out;
    if (n == 0)
    {
        return out;
    }
    // About 90% load and four keys per bucket: searches stay short and the arrays stay small.
    const std::uint64_t slots = n + n / 9 + 1;
    // Ten keys give 10 + 1 + 1 = 12 slots and, below, 3 buckets. The limit admits 58981 keys
    // (65535 slots) and refuses 58982.
    if (slots > k_max_slots)
    {
        return util::make_error("invalid_argument", "too many assets for one table: " + std::to_string(n));
    }
    out.slot_count = static_cast<std::uint32_t>(slots);
    out.displacements.assign((n + 3) / 4, 0);
    out.slot_of_key.assign(n, 0);
    for (std::uint64_t seed = 0; seed < k_max_seeds; ++seed)
    {
        if (place(keys, seed, out))
        {
            return out;
        }
    }
    return util::make_error("hash_failed", "no seed places every key in its own slot");
}

} // namespace lurq::tools
