/*
 * Converts bytes to base64 text and back, in the standard and the URL alphabet. The public
 * functions choose alphabet and padding, and the shared encode() and decode() do the bit work.
 * decode() takes no padding, so base64_decode() strips it first.
 */
#include "util/base64url.hpp"

#include <array>

namespace lurq::util
{
namespace
{

constexpr std::string_view k_standard = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::string_view k_url = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

std::string encode(std::string_view bytes, std::string_view alphabet, bool pad)
{
    std::string out;
    // Rounds up to whole groups: 4 bytes reserve 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3)
    {
        // The casts stop bytes from 0x80 up from being sign-extended where char is signed.
        const uint32_t n = (uint8_t(bytes[i]) << 16) | (uint8_t(bytes[i + 1]) << 8) | uint8_t(bytes[i + 2]);
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += alphabet[(n >> 6) & 63];
        out += alphabet[n & 63];
    }
    const size_t rest = bytes.size() - i;
    if (rest == 1)
    {
        // "M" (0x4D) splits into 19 and 16, giving "TQ", or "TQ==" with padding.
        const uint32_t n = uint8_t(bytes[i]) << 16;
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        if (pad)
            out += "==";
    }
    else if (rest == 2)
    {
        const uint32_t n = (uint8_t(bytes[i]) << 16) | (uint8_t(bytes[i + 1]) << 8);
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += alphabet[(n >> 6) & 63];
        if (pad)
            out += '=';
    }
    return out;
}

std::optional<std::string> decode(std::string_view text, std::string_view alphabet)
{
    std::array<int8_t, 256> table{};
    table.fill(-1);
    for (size_t i = 0; i < alphabet.size(); ++i)
        table[uint8_t(alphabet[i])] = int8_t(i);
    // A single leftover character holds six bits, too few for a byte.
    if (text.size() % 4 == 1)
        return std::nullopt;
    std::string out;
    out.reserve(text.size() * 3 / 4);
    uint32_t acc = 0;
    int bits = 0;
    // "TQ" yields 12 bits: one byte "M" and four zero bits. "TR" would leave 0001 and is rejected
    // below.
    for (char c : text)
    {
        const int8_t v = table[uint8_t(c)];
        if (v < 0)
            return std::nullopt;
        // Old bits shift out at the top; only the lowest `bits` still matter.
        acc = (acc << 6) | uint32_t(v);
        bits += 6;
        if (bits >= 8)
        {
            bits -= 8;
            out += char((acc >> bits) & 0xFF);
        }
    }
    // Leftover bits must be zero, or the text was not produced by an encoder.
    if (bits > 0 && (acc & ((1u << bits) - 1)) != 0)
        return std::nullopt;
    return out;
}

} // namespace

std::string base64url_encode(std::string_view bytes)
{
    return encode(bytes, k_url, false);
}

std::optional<std::string> base64url_decode(std::string_view text)
{
    return decode(text, k_url);
}

std::string base64_encode(std::string_view bytes)
{
    return encode(bytes, k_standard, true);
}

std::optional<std::string> base64_decode(std::string_view text)
{
    // "TQ", "TQ=" and "TQ==" all decode to "M".
    while (!text.empty() && text.back() == '=')
        text.remove_suffix(1);
    return decode(text, k_standard);
}

} // namespace lurq::util
