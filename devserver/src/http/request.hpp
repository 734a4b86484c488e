#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace lurq::devserver::http
{

/// One HTTP request as the handlers see it, apart from any socket.
struct Request
{
    std::string method;                         // upper case, "GET"
    std::string path;                           // the target without its query, as sent
    std::map<std::string, std::string> query;   // decoded; the first value of a repeated name wins
    std::map<std::string, std::string> headers; // names in lower case
    std::string body;
    /// Set when a fault held the request back before its handler and hands it in again: no second count or fault.
    bool resumed = false;

    std::string header(std::string_view name) const;
    std::optional<std::string> query_value(std::string_view name) const;
};

/// Splits a request target into path and decoded query values.
void split_target(std::string_view target, Request& request);

/// Percent-decoding of a form value ("+" reads as a space); nullopt on a broken escape.
std::optional<std::string> form_decode(std::string_view text);

/// Percent-encoding of everything but unreserved characters.
std::string url_encode(std::string_view text);

} // namespace lurq::devserver::http
