/*
 * Picks an asset's content type from its bytes first and its name second. asset_mime_type asks
 * sniff for a known leading signature and, when there is none, looks up the key's extension in
 * k_by_extension. Nothing is kept between calls, and both steps work on views until the chosen
 * type is copied into the returned string.
 */
#include "framework/asset_mime.hpp"

#include <array>
#include <utility>

namespace lurq::framework
{

namespace
{
bool starts_with_at(std::string_view content, std::size_t at, std::string_view magic) noexcept
{
    // The size test comes first so that substr cannot throw out of this noexcept function; content
    // shorter than the signature is simply no match.
    return content.size() >= at + magic.size() && content.substr(at, magic.size()) == magic;
}

std::string_view sniff(std::string_view c) noexcept
{
    using namespace std::string_view_literals;
    if (starts_with_at(c, 0, "\x89PNG\r\n\x1a\n"sv))
    {
        return "image/png";
    }
    if (starts_with_at(c, 0, "\xFF\xD8\xFF"sv))
    {
        return "image/jpeg";
    }
    if (starts_with_at(c, 0, "GIF87a"sv) || starts_with_at(c, 0, "GIF89a"sv))
    {
        return "image/gif";
    }
    // RIFF is a container for several formats, so its first four bytes decide nothing alone. Bytes
    // 4 to 7 hold a size that varies by file and are skipped; the form name at byte 8 tells WebP
    // from WAVE.
    if (starts_with_at(c, 0, "RIFF"sv) && starts_with_at(c, 8, "WEBP"sv))
    {
        return "image/webp";
    }
    if (starts_with_at(c, 0, "RIFF"sv) && starts_with_at(c, 8, "WAVE"sv))
    {
        return "audio/wav";
    }
    if (starts_with_at(c, 0, "wOFF"sv))
    {
        return "font/woff";
    }
    if (starts_with_at(c, 0, "wOF2"sv))
    {
        return "font/woff2";
    }
    // The sv suffix keeps all five bytes. A view made from a plain char pointer would end at the
    // leading zero, be empty and match every content.
    if (starts_with_at(c, 0, "\x00\x01\x00\x00\x00"sv))
    {
        return "font/ttf";
    }
    if (starts_with_at(c, 0, "OTTO"sv))
    {
        return "font/otf";
    }
    if (starts_with_at(c, 0, std::string_view("\0asm", 4)))
    {
        return "application/wasm";
    }
    return {};
}

// Names must be lower case and without the dot, because equals_ignoring_case folds only its first
// argument. The row count is written out: if it exceeded the rows, the spare ones would have empty
// names and match a key without an extension.
constexpr std::array<std::pair<std::string_view, std::string_view>, 22> k_by_extension{{
    {"html", "text/html; charset=utf-8"},
    {"htm", "text/html; charset=utf-8"},
    {"js", "text/javascript; charset=utf-8"},
    {"mjs", "text/javascript; charset=utf-8"},
    {"css", "text/css; charset=utf-8"},
    {"json", "application/json"},
    {"map", "application/json"},
    {"svg", "image/svg+xml"},
    {"txt", "text/plain; charset=utf-8"},
    {"wasm", "application/wasm"},
    {"wav", "audio/wav"},
    {"mp3", "audio/mpeg"},
    {"png", "image/png"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"gif", "image/gif"},
    {"webp", "image/webp"},
    {"ico", "image/x-icon"},
    {"ttf", "font/ttf"},
    {"otf", "font/otf"},
    {"woff", "font/woff"},
    {"woff2", "font/woff2"},
}};

std::string_view extension_of(std::string_view key) noexcept
{
    // Cutting at the last slash first keeps a dot in a directory from counting: "/v1.2/readme"
    // gives no extension, "/app.min.JS" gives "JS".
    const std::size_t slash = key.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? key : key.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
}

bool equals_ignoring_case(std::string_view a, std::string_view b) noexcept
{
    if (a.size() != b.size())
    {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        const char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        if (x != b[i])
        {
            return false;
        }
    }
    return true;
}
} // namespace

std::string asset_mime_type(std::string_view key, std::string_view content)
{
    if (const std::string_view sniffed = sniff(content); !sniffed.empty())
    {
        return std::string(sniffed);
    }
    const std::string_view extension = extension_of(key);
    for (const auto& [name, type] : k_by_extension)
    {
        if (equals_ignoring_case(extension, name))
        {
            return std::string(type);
        }
    }
    return "application/octet-stream";
}

} // namespace lurq::framework
