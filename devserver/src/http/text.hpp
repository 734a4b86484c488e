#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace lurq::devserver::http
{

/// True for well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool valid_utf8(std::string_view text);

/// Code points of well-formed UTF-8 text (an emoji made of one code point counts as one).
size_t code_point_count(std::string_view text);

/// The first `limit` code points of well-formed UTF-8 text.
std::string first_code_points(std::string_view text, size_t limit);

/// Whether the arrays and objects of a JSON text nest at most `limit` deep. Strings are skipped, so brackets inside
/// them do not count; the text need not be valid JSON (the parser decides that afterwards).
bool json_depth_within(std::string_view text, int limit);

/// Percent-decoding of a path segment: "+" stays a plus. nullopt on a broken escape.
std::optional<std::string> percent_decode(std::string_view text);

} // namespace lurq::devserver::http
