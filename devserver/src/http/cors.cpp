/*
 * Decides which browser origins may read answers and writes the matching CORS headers. The origin
 * test in allows serves both decorate, for ordinary answers, and preflight, for OPTIONS requests.
 * A preflight must also pass the method and header tests before a grant is written; otherwise it
 * gets a 403 without grants.
 */
#include "http/cors.hpp"

#include <algorithm>
#include <cctype>

namespace lurq::devserver::http
{
namespace
{

// The list as answer text and, below, as tokens to compare with. Change both together, or the
// server would advertise a method it refuses.
constexpr std::string_view k_methods = "GET, POST, PUT, PATCH, DELETE";
constexpr std::string_view k_method_tokens[] = {"GET", "POST", "PUT", "PATCH", "DELETE"};
// Keep these in lower case, because header_allowed lowers the name before comparing. The default
// grant in preflight spells out the same five.
constexpr std::string_view k_fixed_headers[] = {"authorization", "content-type", "idempotency-key", "if-match",
                                                "if-none-match"};

std::string lower(std::string_view text)
{
    std::string out(text);
    for (auto& c : out)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string trim(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return std::string(text);
}

bool header_allowed(std::string_view name)
{
    const std::string key = lower(name);
    // The prefix has 7 characters and at least one more must follow, so a bare "x-lurq-" is
    // refused.
    if (key.rfind("x-lurq-", 0) == 0 && key.size() > 7)
        return true;
    return std::find(std::begin(k_fixed_headers), std::end(k_fixed_headers), key) != std::end(k_fixed_headers);
}

bool loopback_http(std::string_view origin)
{
    for (std::string_view host : {"http://localhost", "http://127.0.0.1"})
    {
        if (origin.rfind(host, 0) != 0)
            continue;
        std::string_view rest = origin.substr(host.size());
        if (rest.empty())
            return true;
        if (rest.front() != ':' || rest.size() == 1)
            return false;
        return std::all_of(rest.begin() + 1, rest.end(),
                           [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
    }
    return false;
}

} // namespace

CorsPolicy::CorsPolicy(std::vector<std::string> extra_origins) : m_extra(std::move(extra_origins)) {}

// Tries the exact list, then loopback, then the scheme. An https origin can get in only through
// the list, and so can "null", which has no "://".
bool CorsPolicy::allows(std::string_view origin) const
{
    if (origin.empty())
        return false;
    if (std::find(m_extra.begin(), m_extra.end(), origin) != m_extra.end())
        return true;
    if (loopback_http(origin))
        return true;
    const auto colon = origin.find("://");
    if (colon == std::string_view::npos || colon == 0)
        return false;
    // Lowered so that "HTTPS" is not taken for a scheme other than https.
    const std::string scheme = lower(origin.substr(0, colon));
    if (!std::all_of(scheme.begin(), scheme.end(),
                     [](char c)
                     { return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.'; }))
        return false;
    return scheme != "http" && scheme != "https";
}

void CorsPolicy::decorate(const Request& request, Response& response) const
{
    // Set before the origin test, because a answer without grants depends on the origin as well
    // and a cache must keep the two apart.
    response.set_header("Vary", "Origin");
    const std::string origin = request.header("origin");
    if (!allows(origin))
        return;
    response.set_header("Access-Control-Allow-Origin", origin);
    response.set_header("Access-Control-Expose-Headers", "Content-Length, Content-Type");
}

Response CorsPolicy::preflight(const Request& request) const
{
    Response response;
    response.content_type.clear();
    response.set_header("Vary", "Origin");
    const std::string origin = request.header("origin");
    const std::string method = request.header("access-control-request-method");
    // Exact tokens: "POS" or "T" are not methods, though they are parts of the list's text.
    const bool method_ok = method.empty() || std::find(std::begin(k_method_tokens), std::end(k_method_tokens),
                                                       method) != std::end(k_method_tokens);
    std::string requested = request.header("access-control-request-headers");
    bool headers_ok = true;
    std::string granted;
    // After a trailing comma start equals the size; substr then yields an empty name instead of
    // throwing, and the loop ends.
    for (size_t start = 0; start <= requested.size();)
    {
        const auto comma = requested.find(',', start);
        // Without a further comma, npos - start is still at least the length of the rest, and
        // substr clamps it.
        const std::string name = trim(std::string_view(requested).substr(start, comma - start));
        if (!name.empty())
        {
            headers_ok = headers_ok && header_allowed(name);
            // Names are collected even after one was refused, but the list is sent only with the
            // 204.
            granted += (granted.empty() ? "" : ", ") + name;
        }
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    if (!allows(origin) || !method_ok || !headers_ok)
    {
        response.status = 403;
        return response;
    }
    response.status = 204;
    response.set_header("Access-Control-Allow-Origin", origin);
    response.set_header("Access-Control-Allow-Methods", std::string(k_methods));
    response.set_header("Access-Control-Allow-Headers",
                        granted.empty() ? "Authorization, Content-Type, Idempotency-Key, If-Match, If-None-Match"
                                        : granted);
    response.set_header("Access-Control-Max-Age", "600");
    return response;
}

} // namespace lurq::devserver::http
