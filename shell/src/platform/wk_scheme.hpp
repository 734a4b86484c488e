#pragma once

#include <string>

#include <webkit2/webkit2.h>

#include "framework/runtime.hpp"

namespace lurq::platform
{

/// Serves `scheme` from `handler`: 200 and 404 become answers with that status, anything else a failed load.
void register_page_scheme(WebKitWebContext* context, const std::string& scheme, framework::SchemeHandler handler);

} // namespace lurq::platform
