#pragma once

#include <string>
#include <string_view>

namespace lurq::framework
{

/// Content type for an asset: a recognised binary signature in `content` wins (a mislabelled image is
/// still served as what it is), then the extension of `key`, then "application/octet-stream". Text types
/// carry "; charset=utf-8". Pure.
std::string asset_mime_type(std::string_view key, std::string_view content);

} // namespace lurq::framework
