#pragma once

#include <filesystem>
#include <string>

#include "asset_pack_lib.hpp"
#include "util/result.hpp"

namespace lurq::tools
{

/// The C++ source that defines `embedded_asset_table()` over constant arrays and the blob symbol.
std::string descriptor_source(const PackedAssets& packed);

/// The assembler source that links the blob file at `blob_path` read-only with `.incbin`.
std::string blob_assembly(const std::filesystem::path& blob_path);

/// Writes embedded_assets.cpp, embedded_assets.S and embedded_assets.bin into `dir`, leaving a file alone
/// when its content is unchanged so the build does not recompile it. Error "io_error".
util::result<void> write_generated(const PackedAssets& packed, const std::filesystem::path& dir);

} // namespace lurq::tools
