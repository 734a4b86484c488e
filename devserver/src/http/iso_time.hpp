#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lurq::devserver::http
{

/// The one time form of every answer, log line and stored text: "2026-12-16T04:44:42.123Z" (UTC, milliseconds).
std::string iso_utc(int64_t ms);

/// Milliseconds since the epoch of "YYYY-MM-DDTHH:MM:SS[.fff](Z|+HH:MM|-HH:MM)"; nullopt for anything else.
std::optional<int64_t> parse_iso_utc(std::string_view text);

} // namespace lurq::devserver::http
