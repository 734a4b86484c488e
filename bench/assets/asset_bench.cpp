// Lookup cost per key and the cost of serving (decompressing) the largest entry of the embedded table.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "framework/asset_protocol.hpp"
#include "framework/embedded_assets.hpp"

namespace
{

using lurq::framework::AssetTable;
using lurq::framework::embedded_asset_table;

struct TableFacts
{
    // `iterate` passes keys as string views, so copies are kept that the benchmarks can index
    // later.
    std::vector<std::string> keys;
    std::string largest_key;
    std::size_t largest_size = 0;
};

const TableFacts& facts()
{
    // Built on the first call and then shared. Each benchmark that needs it calls `facts()` before
    // its loop, so the walk over the whole table stays out of the measured time.
    static const TableFacts built = []
    {
        TableFacts f;
        embedded_asset_table().iterate(
            [&](std::string_view key, const lurq::util::result<std::string>& bytes)
            {
                f.keys.emplace_back(key);
                // Entries whose bytes could not be read stay in `keys` but cannot become the
                // largest. The strict comparison keeps the first of equals: sizes 10, 40, 40 pick
                // the second entry.
                if (bytes && bytes.value().size() > f.largest_size)
                {
                    f.largest_size = bytes.value().size();
                    f.largest_key = std::string(key);
                }
            });
        return f;
    }();
    return built;
}

void lookup_every_key(benchmark::State& state)
{
    const AssetTable& table = embedded_asset_table();
    const std::vector<std::string>& keys = facts().keys;
    std::size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(table.contains(keys[i]));
        // Cycles through the keys without a division in the timed loop: with 3 keys the index runs
        // 0, 1, 2, 0.
        i = i + 1 == keys.size() ? 0 : i + 1;
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
    state.SetLabel(std::to_string(keys.size()) + " keys");
}
BENCHMARK(lookup_every_key);

void lookup_unknown_key(benchmark::State& state)
{
    const AssetTable& table = embedded_asset_table();
    const std::string key = "/chat/group/123";
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(table.contains(key));
    }
}
BENCHMARK(lookup_unknown_key);

void serve_largest_entry(benchmark::State& state)
{
    const AssetTable& table = embedded_asset_table();
    const TableFacts& f = facts();
    for (auto _ : state)
    {
        const auto response = lurq::framework::serve_asset(table, f.largest_key);
        if (response.status != 200)
        {
            // `SkipWithError` does not leave the loop by itself, so the `break` must follow it.
            state.SkipWithError("largest entry did not serve");
            break;
        }
        benchmark::DoNotOptimize(response.body.data());
    }
    // Counts the size of the bytes served, not the stored size: 10 iterations over a
    // 2,000,000-byte entry report 20,000,000 bytes.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.largest_size));
    state.SetLabel(f.largest_key + ", " + std::to_string(f.largest_size) + " bytes");
}
BENCHMARK(serve_largest_entry)->Unit(benchmark::kMillisecond);

void serve_route_fallback(benchmark::State& state)
{
    const AssetTable& table = embedded_asset_table();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(lurq::framework::serve_asset(table, "/chat/group/123").body.data());
    }
}
BENCHMARK(serve_route_fallback)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
