#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/effects.hpp"
#include "http/request.hpp"
#include "http/response.hpp"
#include "util/result.hpp"

namespace lurq::devserver::app
{

class App;

/// What a handler gets: the app, the request, the signed-in user (routes that need one), the decoded path
/// parameters, the pattern that matched, and the effects (pushes, scheduled work) to run once its transaction
/// has committed.
struct Context
{
    App& app;
    const http::Request& request;
    std::string user_no;
    std::map<std::string, std::string> params;
    std::string pattern;
    Effects& effects;

    /// The body as a JSON object; an empty body reads as an empty object. "bad_json" when it is not JSON (or
    /// nests too deeply), "invalid_argument" when it is not an object.
    util::result<nlohmann::json> json_body() const;
};

using Handler = std::function<http::Response(Context&)>;

enum class Access : uint8_t
{
    anonymous,
    user,
};

constexpr size_t k_default_body_limit = 4 * 1024 * 1024;

/// Bodies nest at most this deep; anything deeper is refused before it is parsed.
constexpr int k_max_json_depth = 64;

/// Method and path pattern to handler. A pattern segment "{name}" matches one non-empty segment, a last segment
/// "{name*}" one or more. Where several patterns match, the one with a literal segment at the first place where
/// they differ wins, whatever the order they were added in.
class Router
{
  public:
    struct Route
    {
        std::string method;
        std::string pattern;
        std::vector<std::string> segments;
        Access access;
        Handler handler;
        size_t body_limit;
    };

    struct Match
    {
        const Route* route = nullptr;
        /// Path parameters as sent (still percent-encoded); the caller decodes and checks them.
        std::map<std::string, std::string> raw_params;
        /// Another method would have matched (405 rather than 404).
        bool path_known = false;
    };

    /// Throws std::invalid_argument for a pattern that is malformed or already taken for the method, so a clash
    /// stops the server at start instead of shadowing a route.
    void add(std::string method, const std::string& pattern, Access access, Handler handler,
             size_t body_limit = k_default_body_limit);

    Match match(const std::string& method, const std::string& path) const;

    /// Every registered "METHOD pattern", for listings.
    std::vector<std::string> describe() const;

  private:
    std::vector<Route> m_routes;
};

} // namespace lurq::devserver::app
