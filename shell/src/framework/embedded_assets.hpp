#pragma once

#include "framework/asset_table.hpp"

namespace lurq::framework
{

/// The table packed from the web build and linked into the executable (target lurq_assets). Built on first
/// call without allocating per entry; safe from any thread.
const AssetTable& embedded_asset_table();

} // namespace lurq::framework
