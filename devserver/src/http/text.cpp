/*
 * Checks and cuts text byte by byte without building code points: UTF-8 validation, counting and
 * truncation, a nesting check for JSON and percent-decoding. Counting and truncation look only at
 * the top two bits of each byte, so they rely on input that `valid_utf8` accepts.
 */
#include "http/text.hpp"

#include <cctype>

namespace lurq::devserver::http
{
namespace
{

/// Length of the UTF-8 sequence starting at `i`, or 0 when it is malformed.
size_t sequence_length(std::string_view text, size_t i)
{
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80)
        return 1;
    size_t length;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // Continuation bytes (80 to BF) and the leads C0, C1 and F5 to FF match no branch and give 0.
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0; // overlong
        else if (lead == 0xED)
            high = 0x9F; // surrogates
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        length = 4;
        if (lead == 0xF0)
            low = 0x90; // overlong
        else if (lead == 0xF4)
            high = 0x8F; // above U+10FFFF
    }
    else
        return 0;
    if (i + length > text.size())
        return 0;
    // Only the second byte has a narrowed range. ED A0 80 would be the surrogate U+D800: ED sets
    // `high` to 9F, and A0 lies above it.
    if (byte(i + 1) < low || byte(i + 1) > high)
        return 0;
    for (size_t k = 2; k < length; ++k)
    {
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF)
            return 0;
    }
    return length;
}

int hex_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

bool valid_utf8(std::string_view text)
{
    for (size_t i = 0; i < text.size();)
    {
        const size_t length = sequence_length(text, i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

size_t code_point_count(std::string_view text)
{
    size_t count = 0;
    // Bytes of the form 10xxxxxx continue a code point, so C3 A9 counts once.
    for (unsigned char c : text)
        count += (c & 0xC0) != 0x80;
    return count;
}

std::string first_code_points(std::string_view text, size_t limit)
{
    size_t count = 0;
    for (size_t i = 0; i < text.size(); ++i)
    {
        // `count` grows only on lead bytes. With limit 2, "aéb" reaches 'b' at index 3 with
        // `count` at 2, and the first three bytes, "aé", are returned.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && count++ == limit)
            return std::string(text.substr(0, i));
    }
    return std::string(text);
}

bool json_depth_within(std::string_view text, int limit)
{
    int depth = 0;
    bool in_string = false;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (in_string)
        {
            // Skips the escaped character, so \" does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                in_string = false;
            continue;
        }
        if (c == '"')
            in_string = true;
        else if (c == '[' || c == '{')
        {
            // "[[1]]" with limit 1 fails at the second bracket, when the depth becomes 2.
            if (++depth > limit)
                return false;
        }
        else if (c == ']' || c == '}')
            --depth;
    }
    return true;
}

std::optional<std::string> percent_decode(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '%')
        {
            out += text[i];
            continue;
        }
        // Two digits must follow: "%4" is refused, "%41" gives 4 * 16 + 1 = 65, 'A'.
        if (i + 2 >= text.size())
            return std::nullopt;
        const int high = hex_value(text[i + 1]);
        const int low = hex_value(text[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        out += char(high * 16 + low);
        i += 2;
    }
    return out;
}

} // namespace lurq::devserver::http
