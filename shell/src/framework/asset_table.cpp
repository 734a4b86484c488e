/*
 * Finds an asset by perfect hash and unpacks its brotli stream. get calls find, which hashes the
 * key, reads the displacement of its bucket, computes one slot and compares the stored key;
 * decompress then unpacks that slot's value. Offsets and lengths from the descriptor are checked
 * with fits before they become pointers into the blob.
 */
#include "framework/asset_table.hpp"

#include <brotli/decode.h>

#include <memory>

#include "framework/asset_hash.hpp"

namespace lurq::framework
{

namespace
{
struct DecoderDeleter
{
    void operator()(BrotliDecoderState* state) const noexcept { BrotliDecoderDestroyInstance(state); }
};

bool fits(std::size_t offset, std::size_t length, std::size_t total) noexcept
{
    // Subtracting instead of adding avoids wrap-around, and the first test keeps the subtraction
    // from going below zero. With a total of 100, offset 90 and length 20 fail because only 10
    // bytes remain.
    return offset <= total && length <= total - offset;
}

util::Error damaged(const std::string& why)
{
    return util::make_error("asset_damaged", why);
}
} // namespace

const AssetSlot* AssetTable::find(std::string_view key) const noexcept
{
    const auto& d = m_descriptor;
    // Both counts are used as divisors in the hash helpers, so an empty table has to leave before
    // them.
    if (d.slots.empty() || d.displacements.empty() || key.empty())
    {
        return nullptr;
    }
    const std::uint64_t h = asset_key_hash(key, d.seed);
    const std::uint32_t bucket = asset_bucket_of(h, static_cast<std::uint32_t>(d.displacements.size()));
    const std::uint32_t slot_index =
        asset_slot_of(h, d.displacements[bucket], static_cast<std::uint32_t>(d.slots.size()));
    // The index is in range because asset_slot_of reduces it modulo the slot count. The returned
    // pointer refers to the descriptor's array and lives as long as that does.
    const AssetSlot& slot = d.slots[slot_index];
    // The hash only places known keys; an unknown key lands on some slot and is told apart here.
    if (slot.key_length == 0 || key_of(slot) != key)
    {
        return nullptr;
    }
    return &slot;
}

std::string_view AssetTable::key_of(const AssetSlot& slot) const noexcept
{
    const auto& blob = m_descriptor.blob;
    if (!fits(slot.key_offset, slot.key_length, blob.size()))
    {
        // An empty view never equals the non-empty key that find compares, so a slot with bad key
        // offsets reads as absent.
        return {};
    }
    return {reinterpret_cast<const char*>(blob.data()) + slot.key_offset, slot.key_length};
}

util::result<std::optional<std::string>> AssetTable::get(std::string_view key) const
{
    const AssetSlot* slot = find(key);
    if (slot == nullptr)
    {
        // A missing key is a success without a value; errors are kept for entries that exist but
        // cannot be unpacked.
        return std::optional<std::string>{};
    }
    util::result<std::string> bytes = decompress(*slot);
    if (!bytes)
    {
        return bytes.error();
    }
    return std::optional<std::string>{std::move(bytes).value()};
}

util::result<std::string> AssetTable::decompress(const AssetSlot& slot) const
{
    const auto& blob = m_descriptor.blob;
    if (!fits(slot.value_offset, slot.value_length, blob.size()))
    {
        return damaged("value lies outside the blob");
    }
    // The unique_ptr destroys the decoder on each return below, and also if allocating the output
    // throws.
    std::unique_ptr<BrotliDecoderState, DecoderDeleter> decoder(BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
    if (!decoder)
    {
        return util::make_error("out_of_memory", "brotli decoder");
    }
    std::string out(slot.decoded_length, '\0');
    std::size_t available_in = slot.value_length;
    const std::uint8_t* next_in = blob.data() + slot.value_offset;
    std::size_t available_out = out.size();
    auto* next_out = reinterpret_cast<std::uint8_t*>(out.data());
    // One call is enough because it gets the entire input and the full output buffer. The decoder
    // advances the pointers and lowers both counts, which the check below relies on.
    const BrotliDecoderResult status =
        BrotliDecoderDecompressStream(decoder.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
    // The recorded length is exact: a stream that wants more room, more input or leaves input over is damaged.
    if (status != BROTLI_DECODER_RESULT_SUCCESS || available_in != 0 || available_out != 0)
    {
        return damaged("brotli stream does not decode to the recorded length");
    }
    return out;
}

} // namespace lurq::framework
