#include "lib/commands/google_auth_commands.hpp"

#include "desktop_auth/desktop_google_auth.hpp"
#include "framework/app.hpp"

namespace lurq::lib::commands
{
namespace
{

desktop_auth::DesktopGoogleAuth* sign_in_of(const CommandCall& call)
{
    return call.app == nullptr ? nullptr : call.app->try_state<desktop_auth::DesktopGoogleAuth>();
}

bool main_window(const std::string& window_label)
{
    return window_label == "main";
}

/// The token as a JSON string, or the bare code (the page branches on it; a message would only leak detail).
util::result<nlohmann::json> page_reply(const util::result<std::string>& outcome)
{
    if (!outcome)
    {
        return util::make_error(outcome.error().code);
    }
    return nlohmann::json(*outcome);
}

} // namespace

void google_auth_status(const CommandCall& call, framework::InvokeResolver reply)
{
    auto* auth = sign_in_of(call);
    reply(nlohmann::json{{"configured", auth != nullptr && auth->auth_status(call.window_label)}});
}

void google_login(const CommandCall& call, framework::InvokeResolver reply)
{
    auto* auth = sign_in_of(call);
    if (auth == nullptr)
    {
        return reply(util::make_error(main_window(call.window_label) ? "not_configured" : "unavailable"));
    }
    // The outcome arrives on a sign-in worker; the bridge carries the answer to the event-loop thread.
    auth->login(call.window_label,
                [reply = std::move(reply)](util::result<std::string> outcome) { reply(page_reply(outcome)); });
}

void google_cancel(const CommandCall& call, framework::InvokeResolver reply)
{
    auto* auth = sign_in_of(call);
    if (auth == nullptr)
    {
        return main_window(call.window_label) ? reply(nlohmann::json(nullptr)) : reply(util::make_error("unavailable"));
    }
    auto cancelled = auth->cancel(call.window_label);
    if (!cancelled)
    {
        return reply(util::make_error(cancelled.error().code));
    }
    reply(nlohmann::json(nullptr));
}

} // namespace lurq::lib::commands
