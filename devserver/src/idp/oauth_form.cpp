/*
 * Decodes form bodies into a map and tests redirect addresses. The two functions are independent,
 * keep no state and only read the caller's text; the map owns decoded copies.
 */
#include "idp/oauth_form.hpp"

#include "http/request.hpp"

namespace lurq::devserver::idp
{

std::optional<std::map<std::string, std::string>> parse_form(std::string_view body)
{
    std::map<std::string, std::string> fields;
    while (!body.empty())
    {
        const size_t end = body.find('&');
        const std::string_view pair = body.substr(0, end);
        body = end == std::string_view::npos ? std::string_view() : body.substr(end + 1);
        if (pair.empty())
            continue;
        const size_t equals = pair.find('=');
        auto name = http::form_decode(pair.substr(0, equals));
        auto value = http::form_decode(equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1));
        // Names are compared after decoding, and emplace reports false for one already present, so
        // "a=1&a=2" fails as a whole instead of one value winning.
        if (!name || !value || !fields.emplace(std::move(*name), std::move(*value)).second)
            return std::nullopt;
    }
    return fields;
}

bool is_loopback_redirect_uri(std::string_view uri)
{
    std::string_view rest;
    for (std::string_view prefix : {"http://127.0.0.1:", "http://localhost:", "http://[::1]:"})
    {
        if (uri.substr(0, prefix.size()) == prefix)
            rest = uri.substr(prefix.size());
    }
    size_t digits = 0;
    while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9')
        ++digits;
    if (digits == 0 || digits > 5 || digits >= rest.size() || rest[digits] != '/')
        return false;
    return rest.find_first_of("?#") == std::string_view::npos;
}

} // namespace lurq::devserver::idp
