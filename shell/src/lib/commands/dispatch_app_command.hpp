#pragma once

#include "framework/app.hpp"
#include "framework/invoke.hpp"

namespace lurq::lib
{

/// The application commands (tray, preview, toast, quit and sign-in) by exact name; any other name is rejected
/// with "command_not_found".
/// Arguments are checked before a handler runs. Every window may call these. Runs on the event-loop thread;
/// `desktop_google_login` settles later from its own task.
void dispatch_app_command(framework::App& app, framework::Invocation call, framework::InvokeResolver resolve);

} // namespace lurq::lib
