#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "util/result.hpp"

namespace lurq::framework
{

// Argument readers for command handlers. Each fails with "invalid_argument" and a text that names the key and
// the command and carries the JSON parser's message; extra keys in `args` are never looked at.

util::result<bool> arg_bool(const nlohmann::json& args, std::string_view key, std::string_view command);

/// Any JSON number, whole or not; booleans are refused although the JSON library would convert them.
util::result<double> arg_number(const nlohmann::json& args, std::string_view key, std::string_view command);

/// A whole number within the 64-bit signed range.
util::result<long long> arg_integer(const nlohmann::json& args, std::string_view key, std::string_view command);

util::result<std::string> arg_string(const nlohmann::json& args, std::string_view key, std::string_view command);

/// A string, or null, or absent (both read as no value).
util::result<std::optional<std::string>> arg_optional_string(const nlohmann::json& args, std::string_view key,
                                                             std::string_view command);

/// A whole number, or null, or absent.
util::result<std::optional<long long>> arg_optional_integer(const nlohmann::json& args, std::string_view key,
                                                            std::string_view command);

/// Any JSON value, null included; only absence is refused.
util::result<nlohmann::json> arg_any(const nlohmann::json& args, std::string_view key, std::string_view command);

} // namespace lurq::framework
