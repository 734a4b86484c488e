#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "http/request.hpp"
#include "util/result.hpp"

namespace lurq::devserver::http
{

/// The largest integer a JavaScript number holds exactly; sequence numbers and "mark all read" use it.
constexpr int64_t k_max_safe_integer = 9007199254740991;

/// A decimal integer that uses the whole text and lies in [min, max]; "invalid_argument" naming `name` otherwise.
util::result<int64_t> parse_int(std::string_view text, int64_t min, int64_t max, std::string_view name);

/// A query value as a checked integer; nullopt when the query lacks it.
util::result<std::optional<int64_t>> query_int(const Request& request, std::string_view name, int64_t min, int64_t max);

// Fields of a JSON body object. Every accessor answers "invalid_argument" naming the field when it has the wrong
// type or lies out of range; "optional" accessors take an absent or null field as nullopt.

util::result<std::string> required_string(const nlohmann::json& body, std::string_view name, size_t max_size = 4096);
util::result<std::optional<std::string>> optional_string(const nlohmann::json& body, std::string_view name,
                                                         size_t max_size = 4096);
util::result<int64_t> required_int(const nlohmann::json& body, std::string_view name, int64_t min, int64_t max);
util::result<std::optional<int64_t>> optional_int(const nlohmann::json& body, std::string_view name, int64_t min,
                                                  int64_t max);
util::result<std::optional<bool>> optional_bool(const nlohmann::json& body, std::string_view name);

} // namespace lurq::devserver::http
