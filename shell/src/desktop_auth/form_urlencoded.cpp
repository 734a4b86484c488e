/*
 * Converts between key/value pairs and form-urlencoded text, one byte at a time, so UTF-8
 * characters become one escape per byte. Both directions keep the order of the pairs and any
 * repeated keys.
 */
#include "desktop_auth/form_urlencoded.hpp"

namespace lurq::desktop_auth
{
namespace
{

void encode_into(std::string& out, std::string_view text)
{
    static constexpr char k_hex[] = "0123456789ABCDEF";
    for (const char c : text)
    {
        // Where char is signed, bytes from 0x80 up would be negative and index before the start of
        // k_hex.
        const auto b = static_cast<unsigned char>(c);
        if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '*' || b == '-' ||
            b == '.' || b == '_')
            out += c;
        else if (b == ' ')
            out += '+';
        else
        {
            out += '%';
            // For "/" (0x2F) the high half is 2 and the low half 15, which gives "%2F".
            out += k_hex[b >> 4];
            out += k_hex[b & 15];
        }
    }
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

std::string decode_component(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c == '+')
            out += ' ';
        else if (c == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 && hex_value(text[i + 2]) >= 0)
        {
            // "%41" gives 4 * 16 + 1 = 65, the letter "A"; a cut-off "%4" at the end fails the
            // length test and is copied as it is.
            out += char(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
            i += 2;
        }
        else
            out += c;
    }
    return out;
}

} // namespace

std::string form_encode(const FormPairs& pairs)
{
    std::string out;
    for (const auto& [key, value] : pairs)
    {
        // Every pair writes at least its "=", so out is empty only before the first one.
        if (!out.empty())
            out += '&';
        encode_into(out, key);
        out += '=';
        encode_into(out, value);
    }
    return out;
}

FormPairs form_decode(std::string_view query)
{
    FormPairs pairs;
    while (!query.empty())
    {
        const size_t amp = query.find('&');
        const std::string_view piece = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
        if (piece.empty())
            continue;
        // Splitting comes before decoding, so an escaped "&" or "=" stays data. Only the first "="
        // splits: "a=b=c" gives "a" and "b=c".
        const size_t eq = piece.find('=');
        if (eq == std::string_view::npos)
            pairs.emplace_back(decode_component(piece), std::string{});
        else
            pairs.emplace_back(decode_component(piece.substr(0, eq)), decode_component(piece.substr(eq + 1)));
    }
    return pairs;
}

} // namespace lurq::desktop_auth
