#pragma once

#include <optional>
#include <string>

namespace lurq::devserver::me
{

/// The nickname limit in width units: 32 letters or 16 characters of any other script.
constexpr int k_nickname_max_width = 32;

/// Width of a UTF-8 text: 1 per code point up to U+007F, 2 for every other; nullopt for invalid UTF-8.
std::optional<int> nickname_width(const std::string& text);

/// Why a nickname is refused ("blank", "too long", "refused"), or nullopt when it is usable. Leading and
/// trailing spaces do not count.
std::optional<std::string> nickname_refusal(const std::string& nickname);

} // namespace lurq::devserver::me
