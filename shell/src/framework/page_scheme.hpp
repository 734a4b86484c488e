#pragma once

#include <string>
#include <string_view>

#include "framework/runtime.hpp"

namespace lurq::framework
{

class AssetTable;

/// The scheme the embedded pages are served from. Not "lurq": "lurq://" addresses are the product's own links.
inline constexpr std::string_view page_scheme = "lurq-app";
inline constexpr std::string_view page_origin = "lurq-app://localhost";

/// The address of a page of the asset table ("index.html" is the site root, so the router sees "/").
std::string page_url(std::string_view page);

/// Serves `table` (which must outlive the handler) on the page scheme.
SchemeHandler asset_scheme_handler(const AssetTable& table);

} // namespace lurq::framework
