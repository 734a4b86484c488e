#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

#include "framework/app.hpp"
#include "util/result.hpp"

namespace lurq::lib
{

/// Emits an event to the page of the window `label`. Errors: "window_not_found" (the window does not exist;
/// the event is dropped), "unavailable" without the bridge. Main thread.
util::result<void> emit_to_window(framework::App& app, std::string_view label, std::string_view event,
                                  const nlohmann::json& payload);

} // namespace lurq::lib
