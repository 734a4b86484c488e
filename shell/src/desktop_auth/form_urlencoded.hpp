#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lurq::desktop_auth
{

using FormPairs = std::vector<std::pair<std::string, std::string>>;

/// application/x-www-form-urlencoded serialisation: space as "+", everything but ASCII alphanumerics and
/// "*-._" percent-encoded, pairs joined with "&" in the given order.
std::string form_encode(const FormPairs& pairs);

/// Form parsing as browsers do it: empty pieces are skipped, a piece without "=" has an empty value, "+" is a
/// space and percent escapes are decoded (a malformed escape stays as written).
FormPairs form_decode(std::string_view query);

} // namespace lurq::desktop_auth
