/*
 * Cuts patterns and request paths into segments with the same function and compares them position
 * by position. add checks a pattern and refuses a second one of the same shape for the same
 * method, so match can pick one clear winner from a scan of the whole list. A Match points into
 * the route vector, which a later add may reallocate, and nothing here locks: register the routes
 * before matching.
 */
#include "app/router.hpp"

#include <stdexcept>

#include "http/text.hpp"

namespace lurq::devserver::app
{
namespace
{

// Starts at 1 to skip the leading slash. "/a/b" gives "a" and "b", "/a/" gives "a" and an empty
// segment, and "/" gives one empty segment, so a trailing slash makes a different path.
std::vector<std::string> split_path(const std::string& path)
{
    std::vector<std::string> out;
    size_t start = 1;
    while (start <= path.size())
    {
        const auto slash = path.find('/', start);
        out.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return out;
}

bool is_param(const std::string& segment)
{
    // At least one character must stand between the braces; "{}" counts as a literal.
    return segment.size() > 2 && segment.front() == '{' && segment.back() == '}';
}

bool is_rest(const std::string& segment)
{
    return is_param(segment) && segment[segment.size() - 2] == '*';
}

std::string param_name(const std::string& segment)
{
    // Cuts two braces, and the star too for a rest segment: "{id}" gives "id", "{path*}" gives
    // "path".
    return segment.substr(1, segment.size() - (is_rest(segment) ? 3 : 2));
}

/// 2 for a literal, 1 for a parameter, 0 for the rest parameter: the higher is the more specific.
int rank(const std::string& segment)
{
    return is_rest(segment) ? 0 : is_param(segment) ? 1 : 2;
}

/// The shape of a pattern with parameter names left out: two patterns with one shape match the same paths.
std::string shape(const std::vector<std::string>& segments)
{
    std::string out;
    for (const auto& segment : segments)
        out += "/" + (is_rest(segment) ? std::string("{*}") : is_param(segment) ? std::string("{}") : segment);
    return out;
}

// The leftmost difference in rank decides. For the path "/a/b/c", "/a/b/{y}" beats "/a/{x}/c",
// because the second segment is a literal in the first pattern.
bool more_specific(const Router::Route& a, const Router::Route& b)
{
    const size_t n = std::min(a.segments.size(), b.segments.size());
    for (size_t i = 0; i < n; ++i)
    {
        const int ra = rank(a.segments[i]);
        const int rb = rank(b.segments[i]);
        if (ra != rb)
            return ra > rb;
    }
    return a.segments.size() > b.segments.size();
}

// May leave some parameters in `params` even when it returns false, so the caller must pass a
// fresh map for each route.
bool matches(const Router::Route& route, const std::vector<std::string>& segments,
             std::map<std::string, std::string>& params)
{
    const auto& want = route.segments;
    const bool rest = !want.empty() && is_rest(want.back());
    // A rest pattern needs at least one segment for its tail: "/files/{p*}" does not match
    // "/files".
    if (rest ? segments.size() < want.size() : segments.size() != want.size())
        return false;
    for (size_t i = 0; i < want.size(); ++i)
    {
        if (rest && i + 1 == want.size())
        {
            std::string joined;
            for (size_t k = i; k < segments.size(); ++k)
            {
                // An empty piece anywhere in the tail refuses the match, so "/files/a//b" fails
                // while "/files/a/b" yields "a/b".
                if (segments[k].empty())
                    return false;
                joined += (k == i ? "" : "/") + segments[k];
            }
            params[param_name(want[i])] = joined;
        }
        else if (is_param(want[i]))
        {
            if (segments[i].empty())
                return false;
            params[param_name(want[i])] = segments[i];
        }
        else if (want[i] != segments[i])
            return false;
    }
    return true;
}

} // namespace

util::result<nlohmann::json> Context::json_body() const
{
    if (request.body.empty())
        return nlohmann::json::object();
    if (!http::json_depth_within(request.body, k_max_json_depth))
        return util::make_error("bad_json", "the body nests too deeply");
    // With exceptions off, a syntax error comes back as a discarded value.
    auto parsed = nlohmann::json::parse(request.body, nullptr, false);
    if (parsed.is_discarded())
        return util::make_error("bad_json", "the body is not JSON");
    if (!parsed.is_object())
        return util::make_error("invalid_argument", "the body must be a JSON object");
    return parsed;
}

void Router::add(std::string method, const std::string& pattern, Access access, Handler handler, size_t body_limit)
{
    if (pattern.empty() || pattern.front() != '/')
        throw std::invalid_argument("route pattern must begin with /: " + pattern);
    auto segments = split_path(pattern);
    for (size_t i = 0; i < segments.size(); ++i)
    {
        if (is_rest(segments[i]) && i + 1 != segments.size())
            throw std::invalid_argument("a {name*} segment must come last: " + pattern);
    }
    // "/a/{id}" and "/a/{name}" both become "/a/{}" and clash under one method; different methods
    // may share a shape.
    const std::string key = shape(segments);
    for (const auto& route : m_routes)
    {
        if (route.method == method && shape(route.segments) == key)
            throw std::invalid_argument("duplicate route " + method + " " + pattern + " (already " + route.pattern +
                                        ")");
    }
    // `method` is moved from here, so the comparison and the message above must come first.
    m_routes.push_back({std::move(method), pattern, std::move(segments), access, std::move(handler), body_limit});
}

Router::Match Router::match(const std::string& method, const std::string& path) const
{
    Match out;
    if (path.empty() || path.front() != '/')
        return out;
    const auto segments = split_path(path);
    for (const auto& route : m_routes)
    {
        std::map<std::string, std::string> params;
        if (!matches(route, segments, params))
            continue;
        // path_known can be set even when a route for the right method is found as well, so
        // callers should look at `route` first.
        if (route.method != method)
        {
            out.path_known = true;
            continue;
        }
        // Route and parameters are replaced together, so the names in raw_params belong to the
        // winning pattern.
        if (!out.route || more_specific(route, *out.route))
        {
            out.route = &route;
            out.raw_params = std::move(params);
        }
    }
    return out;
}

std::vector<std::string> Router::describe() const
{
    std::vector<std::string> out;
    for (const auto& route : m_routes)
        out.push_back(route.method + " " + route.pattern);
    return out;
}

} // namespace lurq::devserver::app
