// Test controls of the collaboration groups: switching creation on, a group that waits, a friend who joins, a group
// the service closes, and setup proposals whose last suggestion has no id.
#include "app/app.hpp"
#include "app/areas.hpp"
#include "groups/collaboration_groups.hpp"
#include "groups/group_requests.hpp"
#include "http/params.hpp"

namespace lurq::devserver::groups
{
namespace
{

using app::Access;
using app::Context;

http::Response control_availability(Context& context)
{
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    Availability next = current_availability(context);
    auto enabled = http::optional_bool(*body, "enabled");
    auto admission = http::optional_bool(*body, "admissionEnabled");
    auto ai = http::optional_string(*body, "aiAvailability", 64);
    if (!enabled || !admission || !ai)
        return http::fail(400, "enabled and admissionEnabled must be booleans, aiAvailability a text");
    next.enabled = enabled->value_or(next.enabled);
    next.admission_enabled = admission->value_or(next.admission_enabled);
    next.ai_availability = ai->value_or(next.ai_availability);
    store_availability(context.app.db(), next);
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
    return http::ok(create_group(db, {*owner, *title, "", std::nullopt, std::nullopt}, context.app.now_ms()));
}

/// `{groupNo, userNo}`: that user joins the group as if through its invite link.
http::Response control_join(Context& context)
{
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    auto group_no = http::required_string(*body, "groupNo", 64);
    auto user_no = http::required_string(*body, "userNo", 32);
    if (!group_no)
        return http::fail(group_no.error());
    if (!user_no)
        return http::fail(user_no.error());
    auto& db = context.app.db();
    if (!db.query_one("SELECT 1 FROM users WHERE user_no = ?", *user_no))
        return http::fail(404, "no such user");
    auto joined = add_members(db, context.effects, *group_no, {*user_no}, context.app.now_ms());
    return joined ? http::ok(*joined) : http::fail(joined.error());
}

/// `{groupNo}`: the service closes the group while its island and chat stay as they are.
http::Response control_close(Context& context)
{
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    auto group_no = http::required_string(*body, "groupNo", 64);
    if (!group_no)
        return http::fail(group_no.error());
    if (context.app.db().exec("UPDATE collab_groups SET state = 'CLOSED', revision = revision + 1 WHERE group_no = ?",
                              *group_no) == 0)
        return http::fail(404, "no such group");
    return http::ok();
}

/// `{withoutIds}`: later setup proposals leave the id off their last suggestion (or carry every id again).
http::Response control_proposals(Context& context)
{
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    auto without = http::optional_bool(*body, "withoutIds");
    if (!without || !*without)
        return http::fail(400, "withoutIds must be a boolean");
    set_proposals_without_ids(context, **without);
    return http::ok();
}

void install(app::App&, app::Router&, app::Router& control)
{
    control.add("POST", "/groups/availability", Access::anonymous, control_availability);
    control.add("POST", "/groups/waiting", Access::anonymous, control_waiting);
    control.add("POST", "/groups/join", Access::anonymous, control_join);
    control.add("POST", "/groups/close", Access::anonymous, control_close);
    control.add("POST", "/groups/proposals", Access::anonymous, control_proposals);
}

LURQ_DEVSERVER_AREA("group-controls", install);

} // namespace
} // namespace lurq::devserver::groups
