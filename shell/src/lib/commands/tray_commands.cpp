/*
 * Connects the page to the tray's alert and preview state. The setters check their argument, store
 * it in the state object if the app has one, and reply null. The getter hands the stored preview
 * payload back to whichever page asks.
 */
#include "framework/app.hpp"
#include "framework/bridge_args.hpp"
#include "lib/commands/command_table.hpp"
#include "lib/tray/tray_alert.hpp"
#include "lib/tray/tray_preview.hpp"

namespace lurq::lib::commands
{

void set_tray_alert(const CommandCall& call, framework::InvokeResolver reply)
{
    auto alert = framework::arg_bool(call.args, "alert", "set_tray_alert");
    if (!alert)
    {
        return reply(alert.error());
    }
    if (auto* state = call.app == nullptr ? nullptr : call.app->try_state<TrayAlertState>())
    {
        state->set_alert(*alert);
    }
    reply(nlohmann::json(nullptr));
}

void set_tray_preview(const CommandCall& call, framework::InvokeResolver reply)
{
    auto payload = framework::arg_any(call.args, "payload", "set_tray_preview");
    if (!payload)
    {
        return reply(payload.error());
    }
    if (auto* state = call.app == nullptr ? nullptr : call.app->try_state<TrayPreviewState>())
    {
        // The checked payload is moved into the state, so `payload` must not be read after this
        // line.
        state->set_payload(std::move(payload.value()));
    }
    reply(nlohmann::json(nullptr));
}

void get_tray_preview(const CommandCall& call, framework::InvokeResolver reply)
{
    auto* state = call.app == nullptr ? nullptr : call.app->try_state<TrayPreviewState>();
    // Without an app or its preview state the answer is null, not an error.
    reply(state == nullptr ? nlohmann::json(nullptr) : state->payload());
}

} // namespace lurq::lib::commands
