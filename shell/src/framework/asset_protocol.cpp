/*
 * Answers a request path with an asset and its content type. serve_asset normalises the path,
 * tries a fixed list of keys against the table, and labels the first hit by its key and bytes. It
 * keeps no state of its own.
 */
#include "framework/asset_protocol.hpp"

#include <array>

#include "framework/asset_mime.hpp"
#include "framework/asset_path.hpp"
#include "framework/logging.hpp"

namespace lurq::framework
{

namespace
{
AssetResponse failure(int status, std::string_view text)
{
    return AssetResponse{status, "text/plain; charset=utf-8", std::string(text)};
}
} // namespace

AssetResponse serve_asset(const AssetTable& table, std::string_view request_path)
{
    // This runs before decoding, so a final "%2F" is not dropped here.
    if (!request_path.empty() && request_path.back() == '/')
    {
        request_path.remove_suffix(1);
    }
    std::string path = decode_asset_path(request_path);
    if (path.empty())
    {
        path = "index.html";
    }
    else if (path.front() == '/')
    {
        path.erase(0, 1);
    }

    // Order is precedence. "/about/" tries "/about", "/about.html", "/about/index.html", then
    // "/index.html", so an unknown path gets the start page with status 200.
    const std::array<std::string, 4> candidates{"/" + path, "/" + path + ".html", "/" + path + "/index.html",
                                                std::string("/index.html")};
    for (const std::string& key : candidates)
    {
        util::result<std::optional<std::string>> bytes = table.get(key);
        if (!bytes)
        {
            app_log()->warn("asset {} is damaged: {}", key, bytes.error().message);
            // An entry that exists but cannot be read ends the search; going on would hide it
            // behind a later candidate.
            return failure(500, "Internal Server Error");
        }
        if (!bytes.value())
        {
            continue;
        }
        std::string body = std::move(*bytes.value());
        // The type must be worked out before body is moved into the response.
        std::string mime = asset_mime_type(key, body);
        return AssetResponse{200, std::move(mime), std::move(body)};
    }
    return failure(404, "Not Found");
}

} // namespace lurq::framework
