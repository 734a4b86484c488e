#include "framework/bridge_args.hpp"
#include "lib/commands/command_table.hpp"

namespace lurq::lib::commands
{

// TODO: the tray preview window's bodies replace these answers when the desktop-alerts work lands.

void tray_preview_ready(const CommandCall& call, framework::InvokeResolver reply)
{
    auto width = framework::arg_number(call.args, "width", "tray_preview_ready");
    if (!width)
    {
        return reply(width.error());
    }
    auto height = framework::arg_number(call.args, "height", "tray_preview_ready");
    if (!height)
    {
        return reply(height.error());
    }
    reply(nlohmann::json(nullptr));
}

void tray_preview_mouse(const CommandCall& call, framework::InvokeResolver reply)
{
    auto inside = framework::arg_bool(call.args, "inside", "tray_preview_mouse");
    if (!inside)
    {
        return reply(inside.error());
    }
    reply(nlohmann::json(nullptr));
}

void tray_preview_open(const CommandCall& call, framework::InvokeResolver reply)
{
    auto id = framework::arg_string(call.args, "conversationId", "tray_preview_open");
    if (!id)
    {
        return reply(id.error());
    }
    auto type = framework::arg_string(call.args, "conversationType", "tray_preview_open");
    if (!type)
    {
        return reply(type.error());
    }
    reply(nlohmann::json(nullptr));
}

void tray_preview_ignore(const CommandCall& call, framework::InvokeResolver reply)
{
    reply(nlohmann::json(nullptr));
}

} // namespace lurq::lib::commands
