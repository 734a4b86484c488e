/*
 * Handles the calls of the tray preview page. The handlers with arguments check them first and
 * reject with the first error found; then the values go to the tray preview functions and the page
 * gets null. Without an app the checks still run and the reply is the same.
 */
#include "framework/app.hpp"
#include "framework/bridge_args.hpp"
#include "lib/commands/command_table.hpp"
#include "lib/tray/tray_preview.hpp"

namespace lurq::lib::commands
{

void tray_preview_ready(const CommandCall& call, framework::InvokeResolver reply)
{
    auto width = framework::arg_number(call.args, "width", "tray_preview_ready");
    if (!width)
    {
        return reply(width.error());
    }
    // Both sizes are checked before anything acts on them, so a good width with a bad height has
    // no effect.
    auto height = framework::arg_number(call.args, "height", "tray_preview_ready");
    if (!height)
    {
        return reply(height.error());
    }
    if (call.app != nullptr)
    {
        on_tray_preview_ready(*call.app, *width, *height);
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
    if (call.app != nullptr)
    {
        on_tray_preview_mouse(*call.app, *inside);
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
    if (call.app != nullptr)
    {
        open_tray_preview_conversation(*call.app, *id, *type);
    }
    // Null says only that the arguments were well formed; the outcome of opening the conversation
    // is not reported.
    reply(nlohmann::json(nullptr));
}

// Reads no arguments, so this command has no rejecting path.
void tray_preview_ignore(const CommandCall& call, framework::InvokeResolver reply)
{
    if (call.app != nullptr)
    {
        ignore_tray_preview(*call.app);
    }
    reply(nlohmann::json(nullptr));
}

} // namespace lurq::lib::commands
