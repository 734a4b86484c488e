#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace lurq::devserver::idp
{

/// Parses "a=1&b=2" (form encoding); nullopt on a broken escape or a name given twice.
std::optional<std::map<std::string, std::string>> parse_form(std::string_view body);

/// True for "http://127.0.0.1:PORT/path", "http://localhost:PORT/path" or "http://[::1]:PORT/path" without query or
/// fragment: the provider redirects nowhere else.
bool is_loopback_redirect_uri(std::string_view uri);

} // namespace lurq::devserver::idp
