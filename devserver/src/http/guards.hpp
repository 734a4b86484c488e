#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "http/request.hpp"
#include "util/result.hpp"

namespace lurq::devserver::http
{

/// "127.0.0.1:PORT" or "localhost:PORT" (either letter case); the port may be left out only when it is 80. A
/// name that resolves elsewhere (DNS rebinding) never matches, so a foreign page cannot read our answers.
bool loopback_host(std::string_view host, uint16_t port);

/// Why a request to the control port is refused, or nullopt: a foreign `Host` or an `Origin` other than the
/// port's own ("permission_denied"), a body or `Content-Type` other than application/json
/// ("unsupported_media_type"; a browser can send text/plain across sites without asking first).
std::optional<util::Error> control_refusal(const Request& request, uint16_t port);

/// Whether the path and every query name and value are well-formed UTF-8.
bool texts_valid(const Request& request);

} // namespace lurq::devserver::http
