#include "app/app.hpp"
#include "app/areas.hpp"
#include "groups/collaboration_groups.hpp"
#include "http/params.hpp"

namespace lurq::devserver::groups
{
namespace
{

using app::Access;
using app::Context;
using nlohmann::json;

http::Response availability(Context& context)
{
    return http::ok(to_json(load_availability(context.app.db())));
}

http::Response list(Context& context)
{
    return http::ok(groups_of(context.app.db(), context.user_no));
}

http::Response control_availability(Context& context)
{
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    auto& db = context.app.db();
    Availability next = load_availability(db);
    auto enabled = http::optional_bool(*body, "enabled");
    auto admission = http::optional_bool(*body, "admissionEnabled");
    auto ai = http::optional_string(*body, "aiAvailability", 64);
    if (!enabled || !admission || !ai)
        return http::fail(400, "enabled and admissionEnabled must be booleans, aiAvailability a text");
    next.enabled = enabled->value_or(next.enabled);
    next.admission_enabled = admission->value_or(next.admission_enabled);
    next.ai_availability = ai->value_or(next.ai_availability);
    store_availability(db, next);
    return http::ok(to_json(next));
}

http::Response control_waiting(Context& context)
{
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    auto owner = http::required_string(*body, "ownerUserNo", 32);
    auto title = http::required_string(*body, "title", 120);
    if (!owner)
        return http::fail(owner.error());
    if (!title)
        return http::fail(title.error());
    auto& db = context.app.db();
    if (!db.query_one("SELECT 1 FROM users WHERE user_no = ?", *owner))
        return http::fail(404, "no such user");
    return http::ok(start_waiting_group(db, *owner, *title, context.app.now_ms()));
}

void install(app::App&, app::Router& api, app::Router& control)
{
    api.add("GET", "/api/groups/availability", Access::user, availability);
    api.add("GET", "/api/groups", Access::user, list);
    control.add("POST", "/groups/availability", Access::anonymous, control_availability);
    control.add("POST", "/groups/waiting", Access::anonymous, control_waiting);
}

LURQ_DEVSERVER_AREA("groups", install);

} // namespace
} // namespace lurq::devserver::groups
