/*
 * Reads typed values out of query texts and JSON bodies and turns each fault into an
 * "invalid_argument" error that names the value. JSON accessors go through field, which makes
 * absent and null look alike, and then check type and range. Optional results are nested: the
 * outer result tells failure from success, the inner optional tells whether a value was there.
 */
#include "http/params.hpp"

#include <charconv>

namespace lurq::devserver::http
{
namespace
{

using nlohmann::json;

util::Error bad(std::string_view name, std::string_view why)
{
    return util::make_error("invalid_argument", std::string(name) + " " + std::string(why));
}

// Returns a pointer into body, so it must not outlive it. A body that is not an object has no
// fields, so required accessors then report "is required".
const json* field(const json& body, std::string_view name)
{
    if (!body.is_object())
        return nullptr;
    auto it = body.find(std::string(name));
    return it == body.end() || it->is_null() ? nullptr : &*it;
}

util::result<int64_t> checked(const json& value, std::string_view name, int64_t min, int64_t max)
{
    // Only integers: a fraction or an exponent form is a different number than the client meant.
    if (!value.is_number_integer())
        return bad(name, "must be an integer");
    // Values above INT64_MAX are stored unsigned, and reading one as int64_t would wrap:
    // 9223372036854775808 would turn negative and could pass a range that allows negatives.
    if (value.is_number_unsigned() && value.get<uint64_t>() > uint64_t(INT64_MAX))
        return bad(name, "is out of range");
    const int64_t number = value.get<int64_t>();
    if (number < min || number > max)
        return bad(name, "is out of range");
    return number;
}

} // namespace

util::result<int64_t> parse_int(std::string_view text, int64_t min, int64_t max, std::string_view name)
{
    int64_t value = 0;
    const char* end = text.data() + text.size();
    if (!text.empty() && text.front() == '+')
        return bad(name, "must be a decimal integer");
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // Overflow is told apart from bad syntax: twenty nines are "out of range", while an empty text
    // is "must be a decimal integer".
    if (text.empty() || error == std::errc::result_out_of_range)
        return bad(name, text.empty() ? "must be a decimal integer" : "is out of range");
    // from_chars stops at the first character that does not fit, so "12abc" yields 12 with stop
    // short of the end.
    if (error != std::errc() || stop != end)
        return bad(name, "must be a decimal integer");
    if (value < min || value > max)
        return bad(name, "is out of range");
    return value;
}

util::result<std::optional<int64_t>> query_int(const Request& request, std::string_view name, int64_t min, int64_t max)
{
    auto text = request.query_value(name);
    // Absence is a success holding nullopt, not an error; the caller picks the default.
    if (!text)
        return std::optional<int64_t>();
    auto value = parse_int(*text, min, max, name);
    if (!value)
        return value.error();
    return std::optional<int64_t>(*value);
}

util::result<std::string> required_string(const json& body, std::string_view name, size_t max_size)
{
    auto value = optional_string(body, name, max_size);
    if (!value)
        return value.error();
    // Only absent or null counts as missing. An empty string is present and is accepted.
    if (!*value)
        return bad(name, "is required");
    return std::move(**value);
}

util::result<std::optional<std::string>> optional_string(const json& body, std::string_view name, size_t max_size)
{
    const json* value = field(body, name);
    if (!value)
        return std::optional<std::string>();
    if (!value->is_string())
        return bad(name, "must be a text");
    // The limit counts bytes, not characters, and is tested by reference before the text is
    // copied.
    if (value->get_ref<const std::string&>().size() > max_size)
        return bad(name, "is too long");
    return std::optional<std::string>(value->get<std::string>());
}

util::result<int64_t> required_int(const json& body, std::string_view name, int64_t min, int64_t max)
{
    const json* value = field(body, name);
    if (!value)
        return bad(name, "is required");
    return checked(*value, name, min, max);
}

util::result<std::optional<int64_t>> optional_int(const json& body, std::string_view name, int64_t min, int64_t max)
{
    const json* value = field(body, name);
    if (!value)
        return std::optional<int64_t>();
    // Range faults come back from checked as errors, so an optional field that is present but
    // wrong is not treated as absent.
    auto number = checked(*value, name, min, max);
    if (!number)
        return number.error();
    return std::optional<int64_t>(*number);
}

util::result<std::optional<bool>> optional_bool(const json& body, std::string_view name)
{
    const json* value = field(body, name);
    if (!value)
        return std::optional<bool>();
    // No conversion takes place: 0, 1 and "true" are refused.
    if (!value->is_boolean())
        return bad(name, "must be true or false");
    return std::optional<bool>(value->get<bool>());
}

} // namespace lurq::devserver::http
