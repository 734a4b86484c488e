/*
 * Turns a list of keyed files into one blob and a slot table. pack_assets checks the inputs, gets
 * a slot for each key from build_perfect_hash, groups equal contents into one Stream and has
 * compress_all fill the streams in parallel. Once the threads have joined, it appends the keys and
 * then the streams to the blob, noting offsets, and writes the slots last. A worker has no way to
 * return an error, so failures travel inside Stream and surface in stream order.
 */
#include "asset_pack_lib.hpp"

#include <brotli/encode.h>

#include <algorithm>
#include <atomic>
#include <limits>
#include <thread>
#include <unordered_map>

#include "perfect_hash.hpp"

namespace lurq::tools
{

namespace
{
constexpr std::size_t k_max_offset = std::numeric_limits<std::uint32_t>::max();

struct Stream
{
    // Borrowed from the caller's inputs, which must stay in place until compression ends.
    const std::string* content;
    util::result<std::string> compressed = std::string();
};

// Compresses each stream on a small pool; the web build's largest script dominates, so start it first.
void compress_all(std::vector<Stream>& streams, const PackOptions& options)
{
    std::vector<std::size_t> order(streams.size());
    for (std::size_t i = 0; i < order.size(); ++i)
    {
        order[i] = i;
    }
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return streams[a].content->size() > streams[b].content->size(); });
    // Each fetch hands out a different index, so no two threads touch the same Stream and no lock
    // is needed.
    std::atomic<std::size_t> next{0};
    const auto work = [&]
    {
        for (std::size_t i = next++; i < order.size(); i = next++)
        {
            Stream& s = streams[order[i]];
            s.compressed = brotli_compress(*s.content, brotli_quality_for(s.content->size(), options.max_quality));
        }
    };
    const unsigned hardware = std::max(1U, std::thread::hardware_concurrency());
    // The calling thread is one of the count, so 3 streams on 8 hardware threads start 2 extra
    // threads. With no streams the count is 0 and work() returns at once.
    const unsigned count = std::min<std::size_t>(options.threads ? options.threads : hardware, streams.size());
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < count; ++t)
    {
        pool.emplace_back(work);
    }
    work();
    for (std::thread& t : pool)
    {
        t.join();
    }
}
} // namespace

int brotli_quality_for(std::size_t size, int max_quality)
{
    // Quality 11 costs about a second per megabyte; above 1 MiB quality 9 keeps most of the gain.
    const int wanted = size > (std::size_t{1} << 20) ? 9 : 11;
    // A 2 MiB file gets 9 when max_quality is 11 and 5 when it is 5; exactly 1 MiB still counts as
    // small.
    return std::clamp(std::min(wanted, max_quality), BROTLI_MIN_QUALITY, BROTLI_MAX_QUALITY);
}

util::result<std::string> brotli_compress(std::string_view content, int quality)
{
    BrotliEncoderState* state = BrotliEncoderCreateInstance(nullptr, nullptr, nullptr);
    if (state == nullptr)
    {
        return util::make_error("compress_failed", "brotli encoder");
    }
    // The default window spans about 4 MiB, so larger content needs the maximum to reach repeats
    // further back.
    const int window = content.size() > (std::size_t{4} << 20) ? BROTLI_MAX_WINDOW_BITS : BROTLI_DEFAULT_WINDOW;
    BrotliEncoderSetParameter(state, BROTLI_PARAM_QUALITY, static_cast<std::uint32_t>(quality));
    BrotliEncoderSetParameter(state, BROTLI_PARAM_LGWIN, static_cast<std::uint32_t>(window));
    BrotliEncoderSetParameter(state, BROTLI_PARAM_SIZE_HINT,
                              static_cast<std::uint32_t>(std::min<std::size_t>(content.size(), 1U << 30)));
    std::string out(BrotliEncoderMaxCompressedSize(content.size()), '\0');
    std::size_t available_in = content.size();
    auto* next_in = reinterpret_cast<const std::uint8_t*>(content.data());
    std::size_t available_out = out.size();
    auto* next_out = reinterpret_cast<std::uint8_t*>(out.data());
    // One FINISH call takes the whole input. If output space runs out, the encoder is not finished
    // and the caller gets an error, not a cut-off stream.
    const bool done = BrotliEncoderCompressStream(state, BROTLI_OPERATION_FINISH, &available_in, &next_in,
                                                  &available_out, &next_out, nullptr) &&
                      BrotliEncoderIsFinished(state);
    BrotliEncoderDestroyInstance(state);
    if (!done || out.size() == 0)
    {
        return util::make_error("compress_failed", "brotli could not finish the stream");
    }
    out.resize(out.size() - available_out);
    return out;
}

util::result<PackedAssets> pack_assets(std::span<const AssetInput> inputs, const PackOptions& options)
{
    std::vector<std::string_view> keys;
    keys.reserve(inputs.size());
    for (const AssetInput& input : inputs)
    {
        if (input.key.empty() || input.key.front() != '/')
        {
            return util::make_error("invalid_argument", "asset key must begin with \"/\": " + input.key);
        }
        if (input.content.size() > k_max_offset)
        {
            return util::make_error("invalid_argument", "asset too large: " + input.key);
        }
        keys.push_back(input.key);
    }
    // Runs before compression, so a duplicate key fails before the slow work starts.
    util::result<PerfectHash> hash = build_perfect_hash(keys);
    if (!hash)
    {
        return hash.error();
    }

    std::unordered_map<std::string_view, std::size_t> stream_of_content;
    std::vector<Stream> streams;
    std::vector<std::size_t> stream_of_input(inputs.size());
    for (std::size_t i = 0; i < inputs.size(); ++i)
    {
        // streams.size() is the index that the push_back below will fill. Contents x, y, x give
        // stream_of_input 0, 1, 0 and two streams.
        const auto [it, fresh] = stream_of_content.try_emplace(inputs[i].content, streams.size());
        if (fresh)
        {
            streams.push_back(Stream{&inputs[i].content});
        }
        stream_of_input[i] = it->second;
    }
    compress_all(streams, options);

    PackedAssets packed;
    packed.seed = hash->seed;
    packed.displacements = std::move(hash->displacements);
    // A non-empty table has more slots than keys, so some stay all zero. A used slot has a key
    // length of at least 1, because each key starts with "/".
    packed.slots.assign(hash->slot_count, framework::AssetSlot{0, 0, 0, 0, 0});
    packed.entry_count = static_cast<std::uint32_t>(inputs.size());
    std::vector<std::size_t> key_offsets(inputs.size());
    for (std::size_t i = 0; i < inputs.size(); ++i)
    {
        key_offsets[i] = packed.blob.size();
        packed.blob.insert(packed.blob.end(), inputs[i].key.begin(), inputs[i].key.end());
    }
    std::vector<std::size_t> stream_offsets(streams.size());
    for (std::size_t s = 0; s < streams.size(); ++s)
    {
        if (!streams[s].compressed)
        {
            return streams[s].compressed.error();
        }
        stream_offsets[s] = packed.blob.size();
        const std::string& bytes = streams[s].compressed.value();
        packed.blob.insert(packed.blob.end(), bytes.begin(), bytes.end());
    }
    // Must come before the narrowing casts below: offsets and lengths within the blob cannot
    // exceed its size, so this one check covers them. The uncompressed sizes were checked on
    // entry.
    if (packed.blob.size() > k_max_offset)
    {
        return util::make_error("invalid_argument", "the packed assets exceed 4 GiB");
    }
    for (std::size_t i = 0; i < inputs.size(); ++i)
    {
        const std::size_t s = stream_of_input[i];
        packed.slots[hash->slot_of_key[i]] = framework::AssetSlot{
            static_cast<std::uint32_t>(key_offsets[i]), static_cast<std::uint32_t>(inputs[i].key.size()),
            static_cast<std::uint32_t>(stream_offsets[s]),
            static_cast<std::uint32_t>(streams[s].compressed.value().size()),
            static_cast<std::uint32_t>(inputs[i].content.size())};
    }
    return packed;
}

} // namespace lurq::tools
