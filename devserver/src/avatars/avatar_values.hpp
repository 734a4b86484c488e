#pragma once

#include <string>
#include <string_view>

#include "app/app.hpp"
#include "http/request.hpp"
#include "util/result.hpp"

namespace lurq::devserver::avatars
{

/// Longest avatar value accepted (a URL, a path, a costume or preset value).
inline constexpr size_t k_max_avatar_bytes = 4096;

/// The avatar text to keep for a value a client saved. Every value is kept byte for byte, except the key of a
/// picture in this stand-in's own object store under the "user_avatar" scene, which becomes that object's URL on
/// the stand-in's media host, as the real server resolves keys. "invalid_argument" for an empty or too long value.
util::result<std::string> stored_avatar(app::App& app, const http::Request& request, const std::string& value);

/// The weight of a name: 1 per code point up to U+007F, 2 for every other one.
size_t name_units(std::string_view text);

/// A name as the stand-in keeps it: trimmed, not blank, at most `max_units` units ("invalid_argument" otherwise).
util::result<std::string> checked_name(const std::string& value, size_t max_units, const char* field);

} // namespace lurq::devserver::avatars
