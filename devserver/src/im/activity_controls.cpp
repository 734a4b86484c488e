// POST /im/agent-activity: the island's agent reports a step of one of its runs to the conversation's members
// ("AGENT_ACTIVITY_UPDATED"), as the real agent does while it works on a longer answer.
#include "app/app.hpp"
#include "app/areas.hpp"
#include "http/params.hpp"
#include "im/conversations.hpp"

namespace lurq::devserver::im
{
namespace
{

using app::Access;
using app::Context;
using nlohmann::json;

// Checks the whole body before touching the database, then only pushes: nothing about the run is
// stored, and `sequence` is passed on as given, without comparing it to earlier steps.
http::Response agent_activity(Context& context)
{
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    auto conversation = http::required_string(*body, "conversationId", 128);
    auto run = http::required_string(*body, "runId", 128);
    auto sequence = http::required_int(*body, "sequence", 1, http::k_max_safe_integer);
    auto kind = http::required_string(*body, "kind", 16);
    auto fallback = http::required_string(*body, "fallbackText", 200);
    auto text = http::optional_string(*body, "text", 200);
    auto activity = http::optional_string(*body, "activity", 64);
    // These four share one result type, so a loop over pointers can check them; the integer and
    // the two optional strings have other types and are checked separately below.
    for (const auto* checked : {&conversation, &run, &kind, &fallback})
    {
        if (!*checked)
            return http::fail(checked->error());
    }
    if (!sequence || !text || !activity)
        return http::fail(!sequence ? sequence.error() : !text ? text.error() : activity.error());
    if (*kind != "start" && *kind != "update" && *kind != "end")
        return http::fail(400, "kind must be start, update or end");
    // The list serves both as the existence check and as the push's recipients, so a conversation
    // without members is answered with 404 too.
    const auto users = member_user_nos(context.app.db(), *conversation);
    if (users.empty())
        return http::fail(404, "no such conversation");
    json data = {{"conversationId", *conversation},
                 {"runId", *run},
                 {"sequence", *sequence},
                 {"kind", *kind},
                 {"fallbackText", *fallback}};
    // The first star opens the result, the second the optional inside it. An omitted field stays
    // out of the event instead of being sent as null.
    if (*text)
        data["text"] = **text;
    if (*activity)
        data["activity"] = **activity;
    context.effects.push(users, "AGENT_ACTIVITY_UPDATED", data);
    return http::ok({{"users", users.size()}});
}

void install(app::App&, app::Router&, app::Router& control)
{
    // The route is anonymous and the handler uses no caller identity; the conversation comes from
    // the body alone.
    control.add("POST", "/im/agent-activity", Access::anonymous, agent_activity);
}

LURQ_DEVSERVER_AREA("im-agent-activity", install);

} // namespace
} // namespace lurq::devserver::im
