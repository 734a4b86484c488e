#pragma once

#include <string>
#include <string_view>

namespace lurq::framework
{

/// Percent-decodes a request path. An escape that is not "%" followed by two hex digits stays as written,
/// and every maximal invalid UTF-8 subsequence of the result becomes U+FFFD; nothing is rejected. Pure.
std::string decode_asset_path(std::string_view path);

/// `bytes` with every maximal invalid UTF-8 subsequence replaced by U+FFFD. Pure.
std::string repair_utf8(std::string_view bytes);

} // namespace lurq::framework
