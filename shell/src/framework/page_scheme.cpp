#include "framework/page_scheme.hpp"

#include "framework/asset_protocol.hpp"

namespace lurq::framework
{

std::string page_url(std::string_view page)
{
    while (!page.empty() && page.front() == '/')
    {
        page.remove_prefix(1);
    }
    std::string url(page_origin);
    url += '/';
    if (page != "index.html")
    {
        url += page;
    }
    return url;
}

SchemeHandler asset_scheme_handler(const AssetTable& table)
{
    return [&table](std::string_view path)
    {
        AssetResponse answer = serve_asset(table, path);
        return SchemeResponse{answer.status, std::move(answer.mime), std::move(answer.body)};
    };
}

} // namespace lurq::framework
