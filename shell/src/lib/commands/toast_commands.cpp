/*
 * Checks a toast's texts and route, then shows it through the DesktopToasts state.
 */
#include "framework/app.hpp"
#include "framework/bridge_args.hpp"
#include "lib/commands/command_table.hpp"
#include "lib/toasts/desktop_toasts.hpp"

namespace lurq::lib::commands
{

void show_desktop_toast(const CommandCall& call, framework::InvokeResolver reply)
{
    constexpr std::string_view command = "show_desktop_toast";
    auto title = framework::arg_string(call.args, "title", command);
    if (!title)
    {
        return reply(title.error());
    }
    auto body = framework::arg_string(call.args, "body", command);
    if (!body)
    {
        return reply(body.error());
    }
    // The route fields use the optional reader, yet an error from it still rejects the whole call,
    // before a toast is shown.
    auto id = framework::arg_optional_string(call.args, "conversationId", command);
    if (!id)
    {
        return reply(id.error());
    }
    auto type = framework::arg_optional_string(call.args, "conversationType", command);
    if (!type)
    {
        return reply(type.error());
    }
    if (auto* toasts = call.app == nullptr ? nullptr : call.app->try_state<DesktopToasts>())
    {
        toasts->show(*title, *body, ToastRoute{*id, *type});
    }
    // The page gets null even when there is no DesktopToasts state and nothing was shown, so the
    // reply does not confirm a toast.
    reply(nlohmann::json(nullptr));
}

} // namespace lurq::lib::commands
