#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "framework/runtime.hpp"

namespace lurq::framework
{

class AssetTable;

/// The scheme the embedded pages are served from. Not "lurq": "lurq://" addresses are the product's own links.
inline constexpr std::string_view page_scheme = "lurq-app";
inline constexpr std::string_view page_origin = "lurq-app://localhost";

/// The address of a page of the asset table ("index.html" is the site root, so the router sees "/").
std::string page_url(std::string_view page);

/// The paths of our own files a page names in its `src="..."` and `href="..."` attributes ("/"-rooted, without
/// query or fragment), in the order they appear, each once.
std::vector<std::string> page_subresources(std::string_view html);

/// Serves `table` (which must outlive the handler) on the page scheme. The files the start page ("/") names are
/// decompressed ahead on a thread of the handler's own while the web process starts, and the first request for each
/// takes that answer; every other request, and every later one, is served on the calling thread. The handler may
/// be called from any thread; its last copy joins the thread when it is destroyed.
SchemeHandler asset_scheme_handler(const AssetTable& table);

} // namespace lurq::framework
