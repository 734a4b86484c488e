#pragma once

#include <functional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "framework/invoke.hpp"

namespace lurq::framework
{
class App;
}

namespace lurq::lib::commands
{

/// One call as a handler sees it: the arguments the page sent and the values the bridge supplies.
struct CommandCall
{
    framework::App* app = nullptr; // null only in tests of the argument checks
    const nlohmann::json& args;
    const std::string& window_label;
};

/// A command's handler: checks its own arguments, then runs its body and settles `reply` (now or, for
/// asynchronous commands, later on the main thread).
using CommandHandler = void (*)(const CommandCall& call, framework::InvokeResolver reply);

/// Looks a command up by its exact name; null when there is none.
CommandHandler find_app_command(std::string_view name);

// Handlers, one group per file.
void set_tray_alert(const CommandCall& call, framework::InvokeResolver reply);
void set_tray_preview(const CommandCall& call, framework::InvokeResolver reply);
void get_tray_preview(const CommandCall& call, framework::InvokeResolver reply);
void tray_preview_ready(const CommandCall& call, framework::InvokeResolver reply);
void tray_preview_mouse(const CommandCall& call, framework::InvokeResolver reply);
void tray_preview_open(const CommandCall& call, framework::InvokeResolver reply);
void tray_preview_ignore(const CommandCall& call, framework::InvokeResolver reply);
void show_desktop_toast(const CommandCall& call, framework::InvokeResolver reply);
void flush_before_quit_done(const CommandCall& call, framework::InvokeResolver reply);

} // namespace lurq::lib::commands
