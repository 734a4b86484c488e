#include "lib/commands/command_table.hpp"

namespace lurq::lib::commands
{
namespace
{

bool sign_in_window(const std::string& window_label) { return window_label == "main"; }

} // namespace

// TODO: the desktop sign-in bodies replace these answers when the sign-in work lands; until then the sign-in
// counts as not configured.

void desktop_google_login(const CommandCall& call, framework::InvokeResolver reply)
{
    reply(util::make_error(sign_in_window(call.window_label) ? "not_configured" : "unavailable"));
}

void desktop_google_cancel(const CommandCall& call, framework::InvokeResolver reply)
{
    if (!sign_in_window(call.window_label))
    {
        return reply(util::make_error("unavailable"));
    }
    reply(nlohmann::json(nullptr));
}

void desktop_google_auth_status(const CommandCall& call, framework::InvokeResolver reply)
{
    reply(nlohmann::json{{"configured", false}});
}

} // namespace lurq::lib::commands
