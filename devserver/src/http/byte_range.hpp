#pragma once

#include <string>

#include "http/request.hpp"
#include "http/response.hpp"

namespace lurq::devserver::http
{

/// Serves a whole stored file, honouring one `Range: bytes=...` as media players ask for it: 206 with
/// `Content-Range` for a satisfiable range, 416 for one past the end, the whole body (200) without a range or for
/// a form this server does not serve (several ranges, other units).
Response serve_bytes(const Request& request, std::string bytes, std::string content_type);

} // namespace lurq::devserver::http
