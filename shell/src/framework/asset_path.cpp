/*
 * Turns a percent-encoded request path into valid UTF-8 text. decode_asset_path first undoes the
 * escapes into raw bytes, then hands the whole buffer to repair_utf8, which walks it with
 * valid_sequence and copies or replaces one sequence at a time. The repair has to come last,
 * because one character may be spread over several escapes.
 */
#include "framework/asset_path.hpp"

#include <cstdint>

namespace lurq::framework
{

namespace
{
constexpr std::string_view k_replacement = "\xEF\xBF\xBD";

int hex_value(char c) noexcept
{
    if (c >= '0' && c <= '9')
    {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f')
    {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F')
    {
        return c - 'A' + 10;
    }
    return -1;
}

// Length of the valid UTF-8 sequence at `i`, or 0 when it is invalid; `*consumed` then holds the length of
// its maximal invalid subpart (at least 1), so one U+FFFD stands for it.
std::size_t valid_sequence(std::string_view s, std::size_t i, std::size_t* consumed) noexcept
{
    const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(s[k]); };
    // Reads s[i] unchecked, so the caller must pass an index inside the text.
    const std::uint8_t lead = byte(i);
    *consumed = 1;
    if (lead < 0x80)
    {
        return 1;
    }
    std::size_t length = 0;
    std::uint8_t low = 0x80;
    std::uint8_t high = 0xBF;
    // C0 and C1 are left out because they could only start overlong forms of ASCII; a stray
    // continuation byte, 80 to BF, falls through to the invalid case as well.
    if (lead >= 0xC2 && lead <= 0xDF)
    {
        length = 2;
    }
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
        high = lead == 0xED ? 0x9F : 0xBF; // no surrogates
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF; // nothing above U+10FFFF
    }
    else
    {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k)
    {
        if (i + k >= s.size())
        {
            return 0;
        }
        const std::uint8_t b = byte(i + k);
        // Only the second byte has a range that depends on the lead; later ones take any
        // continuation byte. For E2 82 41 the 82 passes and sets consumed to 2, then 41 fails, so
        // E2 82 becomes one U+FFFD and "A" is read afresh.
        const std::uint8_t lo = k == 1 ? low : 0x80;
        const std::uint8_t hi = k == 1 ? high : 0xBF;
        if (b < lo || b > hi)
        {
            return 0;
        }
        *consumed = k + 1;
    }
    return length;
}
} // namespace

std::string repair_utf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size())
    {
        std::size_t consumed = 1;
        const std::size_t length = valid_sequence(bytes, i, &consumed);
        if (length == 0)
        {
            out += k_replacement;
            // consumed is at least 1, so the loop advances even on a lone bad byte.
            i += consumed;
            continue;
        }
        out.append(bytes.substr(i, length));
        i += length;
    }
    return out;
}

std::string decode_asset_path(std::string_view path)
{
    std::string bytes;
    bytes.reserve(path.size());
    for (std::size_t i = 0; i < path.size(); ++i)
    {
        // An escape cut off by the end of the path, such as "%4", fails this test and is copied as
        // written.
        if (path[i] == '%' && i + 2 < path.size())
        {
            const int high = hex_value(path[i + 1]);
            const int low = hex_value(path[i + 2]);
            if (high >= 0 && low >= 0)
            {
                bytes.push_back(static_cast<char>(high * 16 + low));
                // Together with the loop's own increment this skips the whole escape: "%41" gives
                // 4 * 16 + 1 = 65, "A". Output is not scanned again, so "%2541" becomes "%41".
                i += 2;
                continue;
            }
        }
        bytes.push_back(path[i]);
    }
    return repair_utf8(bytes);
}

} // namespace lurq::framework
