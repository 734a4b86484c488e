// The fuzzer runs the command table without an application, so the sign-in commands answer as they do
// without their state; this keeps the sign-in core and the toolkit out of the fuzz build.
#include "lib/commands/google_auth_commands.hpp"

namespace lurq::lib::commands
{

void google_auth_status(const CommandCall&, framework::InvokeResolver reply)
{
    reply(nlohmann::json{{"configured", false}});
}

void google_login(const CommandCall& call, framework::InvokeResolver reply)
{
    reply(util::make_error(call.window_label == "main" ? "not_configured" : "unavailable"));
}

void google_cancel(const CommandCall& call, framework::InvokeResolver reply)
{
    call.window_label == "main" ? reply(nlohmann::json(nullptr)) : reply(util::make_error("unavailable"));
}

} // namespace lurq::lib::commands
