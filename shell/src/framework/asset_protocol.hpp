#pragma once

#include <string>
#include <string_view>

#include "framework/asset_table.hpp"

namespace lurq::framework
{

/// What the asset scheme answers for one request: 200 with the bytes, 404 when even "/index.html" is
/// missing, 500 when the entry found does not decompress.
struct AssetResponse
{
    int status;
    std::string mime;
    std::string body;
};

/// Maps a request path (the URI's path, without query) to an entry of `table` and answers with its
/// decompressed bytes: one trailing "/" dropped, percent-decoded, then the path itself, the path + ".html",
/// the path + "/index.html" and finally "/index.html". Reads only the table, never the disk. Safe from any
/// thread.
AssetResponse serve_asset(const AssetTable& table, std::string_view request_path);

} // namespace lurq::framework
