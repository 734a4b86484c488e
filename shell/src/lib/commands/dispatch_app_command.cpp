/*
 * Routes a page's call to its handler by exact command name. The resolver is settled here only for
 * an unknown name; otherwise it moves to the handler, which then owns the answer.
 */
#include "lib/commands/dispatch_app_command.hpp"

#include <map>
#include <string>

#include "lib/commands/command_table.hpp"
#include "lib/commands/google_auth_commands.hpp"

namespace lurq::lib::commands
{

CommandHandler find_app_command(std::string_view name)
{
    // Built once, on the first lookup. `std::less<>` lets `find` compare a string_view directly,
    // without making a std::string for each call.
    static const std::map<std::string, CommandHandler, std::less<>> table = {
        {"set_tray_alert", set_tray_alert},
        {"set_tray_preview", set_tray_preview},
        {"get_tray_preview", get_tray_preview},
        {"tray_preview_ready", tray_preview_ready},
        {"tray_preview_mouse", tray_preview_mouse},
        {"tray_preview_open", tray_preview_open},
        {"tray_preview_ignore", tray_preview_ignore},
        {"show_desktop_toast", show_desktop_toast},
        {"flush_before_quit_done", flush_before_quit_done},
        {"desktop_google_login", google_login},
        {"desktop_google_cancel", google_cancel},
        {"desktop_google_auth_status", google_auth_status},
    };
    auto found = table.find(name);
    return found == table.end() ? nullptr : found->second;
}

} // namespace lurq::lib::commands

namespace lurq::lib
{

void dispatch_app_command(framework::App& app, framework::Invocation call, framework::InvokeResolver resolve)
{
    commands::CommandHandler handler = commands::find_app_command(call.command);
    if (handler == nullptr)
    {
        return resolve(util::make_error("command_not_found", "command " + call.command + " not found"));
    }
    // CommandCall refers to the arguments and label inside `call`, which ends with this function.
    // A handler that settles later must copy what it still needs before it returns.
    handler(commands::CommandCall{&app, call.args, call.window_label}, std::move(resolve));
}

} // namespace lurq::lib
