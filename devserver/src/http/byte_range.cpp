/*
 * Turns a request's Range header into a whole, partial or refused answer over bytes held in
 * memory. parse_range reports three outcomes through one type: nullopt sends everything, a Range
 * with satisfiable false becomes a 416, and any other Range holds inclusive offsets that lie
 * inside the body. serve_bytes relies on those bounds when it cuts the text.
 */
#include "http/byte_range.hpp"

#include <charconv>
#include <optional>

namespace lurq::devserver::http
{
namespace
{

// Takes digits only: from_chars on an unsigned type accepts no sign or space, and the end check
// refuses a tail such as "5x". Overflow also gives nullopt.
std::optional<uint64_t> number(std::string_view text)
{
    uint64_t value = 0;
    if (text.empty())
        return std::nullopt;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

struct Range
{
    bool satisfiable = true;
    uint64_t first = 0;
    uint64_t last = 0;
};

/// nullopt: no range this server serves (the whole body goes out).
std::optional<Range> parse_range(std::string_view header, uint64_t size)
{
    constexpr std::string_view unit = "bytes=";
    if (header.substr(0, unit.size()) != unit)
        return std::nullopt;
    const std::string_view spec = header.substr(unit.size());
    const auto dash = spec.find('-');
    if (dash == std::string_view::npos || spec.find(',') != std::string_view::npos)
        return std::nullopt;
    const auto first = number(spec.substr(0, dash));
    const auto last = number(spec.substr(dash + 1));
    if (!first)
    {
        // "-N": the last N bytes
        if (!last)
            return std::nullopt;
        if (*last == 0 || size == 0)
            return Range{false};
        // The min keeps the subtraction from wrapping: with size 200, "-500" gives 0 to 199.
        return Range{true, size - std::min(*last, size), size - 1};
    }
    if (!spec.substr(dash + 1).empty() && !last)
        return std::nullopt;
    if (last && *last < *first)
        return std::nullopt;
    // Must come before the size - 1 below, which would wrap round for an empty body.
    if (*first >= size)
        return Range{false};
    // With size 50, "10-" gives 10 to 49 and "0-99" gives 0 to 49.
    return Range{true, *first, std::min(last.value_or(size - 1), size - 1)};
}

} // namespace

Response serve_bytes(const Request& request, std::string bytes, std::string content_type)
{
    Response response;
    response.content_type = std::move(content_type);
    response.set_header("Accept-Ranges", "bytes");
    const uint64_t size = bytes.size();
    const auto range = parse_range(request.header("range"), size);
    if (!range)
    {
        response.body = std::move(bytes);
        return response;
    }
    if (!range->satisfiable)
    {
        response.status = 416;
        response.code = 416;
        response.set_header("Content-Range", "bytes */" + std::to_string(size));
        return response;
    }
    response.status = 206;
    response.set_header("Content-Range", "bytes " + std::to_string(range->first) + "-" + std::to_string(range->last) +
                                             "/" + std::to_string(size));
    // Both offsets are inclusive, hence the + 1: 0 to 99 is 100 bytes.
    response.body = bytes.substr(range->first, range->last - range->first + 1);
    return response;
}

} // namespace lurq::devserver::http
