#pragma once

#include <string>
#include <string_view>

namespace lurq::framework
{

/// Names of the page's message handlers: calls, and the event channel the page keeps one request open on.
inline constexpr std::string_view invoke_handler_name = "lurq_invoke";
inline constexpr std::string_view events_handler_name = "lurq_events";

/// The global object the bridge script defines; its presence is what the page's shell detection tests.
inline constexpr std::string_view bridge_global_name = "__LURQ__";

/// The script injected at document start into top frames. It defines the bridge only when the frame's
/// origin is `page_origin`; the invoke key stays inside its closure.
std::string bridge_script(std::string_view invoke_key, std::string_view page_origin);

} // namespace lurq::framework
