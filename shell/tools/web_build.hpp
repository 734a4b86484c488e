#pragma once

#include <filesystem>
#include <vector>

#include "asset_pack_lib.hpp"
#include "util/result.hpp"

namespace lurq::tools
{

/// Every regular file under `dir`, keyed "/" + its relative path with "/" separators, sorted by key.
/// Errors: "not_found" (no such folder, or no index.html at its top: the web build has not run),
/// "io_error" (a file or folder that cannot be read).
util::result<std::vector<AssetInput>> read_web_build(const std::filesystem::path& dir);

} // namespace lurq::tools
