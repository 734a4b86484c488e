#include "app/router.hpp"

namespace lurq::devserver::app
{
namespace
{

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

} // namespace

util::result<nlohmann::json> Context::json_body() const
{
    if (request.body.empty())
        return nlohmann::json::object();
    auto parsed = nlohmann::json::parse(request.body, nullptr, false);
    if (parsed.is_discarded())
        return util::make_error("bad_json", "the body is not JSON");
    if (!parsed.is_object())
        return util::make_error("invalid_argument", "the body must be a JSON object");
    return parsed;
}

void Router::add(std::string method, const std::string& pattern, Access access, Handler handler)
{
    m_routes.push_back({std::move(method), split_path(pattern), access, std::move(handler)});
}

const Router::Route* Router::match(const std::string& method, const std::string& path,
                                   std::map<std::string, std::string>& params, bool& path_known) const
{
    path_known = false;
    if (path.empty() || path.front() != '/')
        return nullptr;
    const auto segments = split_path(path);
    for (const auto& route : m_routes)
    {
        if (route.segments.size() != segments.size())
            continue;
        std::map<std::string, std::string> found;
        bool same = true;
        for (size_t i = 0; i < segments.size() && same; ++i)
        {
            const auto& want = route.segments[i];
            if (want.size() > 2 && want.front() == '{' && want.back() == '}')
            {
                auto decoded = http::form_decode(segments[i]);
                same = !segments[i].empty() && decoded.has_value();
                if (same)
                    found[want.substr(1, want.size() - 2)] = *decoded;
            }
            else
                same = want == segments[i];
        }
        if (!same)
            continue;
        if (route.method != method)
        {
            path_known = true;
            continue;
        }
        params = std::move(found);
        return &route;
    }
    return nullptr;
}

std::vector<std::string> Router::describe() const
{
    std::vector<std::string> out;
    for (const auto& route : m_routes)
    {
        std::string pattern;
        for (const auto& segment : route.segments)
            pattern += "/" + segment;
        out.push_back(route.method + " " + pattern);
    }
    return out;
}

} // namespace lurq::devserver::app
