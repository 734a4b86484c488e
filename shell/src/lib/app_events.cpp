/*
 * Sends an event to one window's page through the bridge plugin.
 */
#include "lib/app_events.hpp"

#include "framework/bridge_plugin.hpp"

namespace lurq::lib
{

util::result<void> emit_to_window(framework::App& app, std::string_view label, std::string_view event,
                                  const nlohmann::json& payload)
{
    framework::BridgePlugin* bridge = framework::find_bridge_plugin(app);
    if (bridge == nullptr)
    {
        return util::make_error("unavailable", "no bridge to emit through");
    }
    // Checked before emitting, so a caller such as the quit flow learns that no page will answer
    // and need not wait.
    if (app.get_window(label) == nullptr)
    {
        return util::make_error("window_not_found", "no window " + std::string(label));
    }
    return bridge->events().emit_to(label, event, payload);
}

} // namespace lurq::lib
