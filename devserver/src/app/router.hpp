#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "http/request.hpp"
#include "http/response.hpp"
#include "util/result.hpp"

namespace lurq::devserver::app
{

class App;

/// What a handler gets: the app, the request, the signed-in user (routes that need one) and path parameters.
struct Context
{
    App& app;
    const http::Request& request;
    std::string user_no;
    std::map<std::string, std::string> params;

    /// The body as a JSON object; an empty body reads as an empty object. "bad_json" when it is not JSON,
    /// "invalid_argument" when it is not an object.
    util::result<nlohmann::json> json_body() const;
};

using Handler = std::function<http::Response(Context&)>;

enum class Access : uint8_t
{
    anonymous,
    user,
};

/// Method and path pattern to handler; a pattern segment "{name}" matches one non-empty segment.
class Router
{
  public:
    struct Route
    {
        std::string method;
        std::vector<std::string> segments;
        Access access;
        Handler handler;
    };

    void add(std::string method, const std::string& pattern, Access access, Handler handler);

    /// The route for method and path, filling `params`; nullptr when none. `path_known` tells whether another
    /// method would have matched (405 rather than 404).
    const Route* match(const std::string& method, const std::string& path, std::map<std::string, std::string>& params,
                       bool& path_known) const;

    /// Every registered "METHOD pattern", for listings.
    std::vector<std::string> describe() const;

  private:
    std::vector<Route> m_routes;
};

} // namespace lurq::devserver::app
