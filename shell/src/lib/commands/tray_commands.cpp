#include "framework/bridge_args.hpp"
#include "lib/commands/command_table.hpp"

namespace lurq::lib::commands
{

// TODO: the tray alert and preview state bodies replace these answers when the desktop-alerts work lands.

void set_tray_alert(const CommandCall& call, framework::InvokeResolver reply)
{
    auto alert = framework::arg_bool(call.args, "alert", "set_tray_alert");
    if (!alert)
    {
        return reply(alert.error());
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
    reply(nlohmann::json(nullptr));
}

void get_tray_preview(const CommandCall& call, framework::InvokeResolver reply)
{
    reply(nlohmann::json(nullptr));
}

} // namespace lurq::lib::commands
