/*
 * Judges whether a request may use the control port and whether its texts are well-formed.
 * control_refusal tests the Host, then the Origin, then the media type, and returns the first
 * failure. texts_valid is independent of that and looks only at the path and the query.
 */
#include "http/guards.hpp"

#include <cctype>
#include <string>

#include "http/text.hpp"

namespace lurq::devserver::http
{
namespace
{

std::string lower(std::string_view text)
{
    std::string out(text);
    for (auto& c : out)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool json_media_type(std::string_view value)
{
    // Parameters are cut off and the space before them trimmed, so "Application/JSON ;
    // charset=utf-8" counts as JSON.
    const auto semicolon = value.find(';');
    std::string type = lower(value.substr(0, semicolon));
    while (!type.empty() && std::isspace(static_cast<unsigned char>(type.back())))
        type.pop_back();
    return type == "application/json";
}

} // namespace

bool loopback_host(std::string_view host, uint16_t port)
{
    const std::string text = lower(host);
    const std::string suffix = ":" + std::to_string(port);
    for (const char* name : {"127.0.0.1", "localhost"})
    {
        if (text == std::string(name) + suffix || (port == 80 && text == name))
            return true;
    }
    return false;
}

std::optional<util::Error> control_refusal(const Request& request, uint16_t port)
{
    if (!loopback_host(request.header("host"), port))
        return util::make_error("permission_denied", "the control port answers only 127.0.0.1 and localhost");
    const std::string origin = request.header("origin");
    // A request without an Origin passes this step; the Host test above has already applied to it.
    if (!origin.empty())
    {
        const std::string own = lower(origin);
        const std::string suffix = ":" + std::to_string(port);
        if (own != "http://127.0.0.1" + suffix && own != "http://localhost" + suffix)
            return util::make_error("permission_denied", "the control port takes no calls from web pages");
    }
    const std::string type = request.header("content-type");
    // An empty body without a type passes. A body without a type fails, since an empty type is not
    // JSON.
    if ((!request.body.empty() || !type.empty()) && !json_media_type(type))
        return util::make_error("unsupported_media_type", "control bodies must be application/json");
    return std::nullopt;
}

bool texts_valid(const Request& request)
{
    if (!valid_utf8(request.path))
        return false;
    for (const auto& [name, value] : request.query)
    {
        // split_target stores these decoded, so "%FF" in a query arrives here as a byte that is
        // not valid UTF-8.
        if (!valid_utf8(name) || !valid_utf8(value))
            return false;
    }
    return true;
}

} // namespace lurq::devserver::http
