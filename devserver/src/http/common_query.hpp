#pragma once

#include "http/request.hpp"
#include "util/result.hpp"

namespace lurq::devserver::http
{

/// Strict-mode check of the values every API request carries: `cardCatalog` 5, `channel`, `version`, `build`,
/// `api_region` "global", well-formed `api_lang`/`api_tz` when present, none of the values the desktop never
/// sends, and the two agent headers on the island and sign-in paths. "invalid_argument" names the first fault.
util::result<void> check_common_query(const Request& request);

/// Strict-mode check of the realtime socket's query: `version`, `clientType` "desktop" or "web", `imBigOctopus` "1".
util::result<void> check_socket_query(const Request& request);

} // namespace lurq::devserver::http
