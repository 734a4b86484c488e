/*
 * Serves reads and saves of the private-mode settings, with test faults that can alter or delay
 * the answers. A save parses the body, takes the faults, loads, checks the version, stores and
 * queues the pushes. The settings live in the database, but the faults live in process memory, one
 * set per App and not per user, so a set armed through the control router applies to whichever
 * user's call comes next.
 */
#include <map>
#include <mutex>

#include "app/app.hpp"
#include "app/areas.hpp"
#include "privacy/privacy_faults.hpp"
#include "privacy/privacy_settings.hpp"

namespace lurq::devserver::privacy
{
namespace
{

using app::Access;
using app::Context;
using nlohmann::json;

// Guards g_faults, including the count that take() lowers, so it must be held for every access to
// the map.
std::mutex g_faults_mutex;
std::map<const app::App*, PrivacyFaults> g_faults;

/// Counts one use of the app's faults and answers what applies to this request.
PrivacyFaults take_faults(app::App& app)
{
    const std::lock_guard lock(g_faults_mutex);
    // operator[] creates a default entry for an app without faults, and taking from that yields
    // none. The result is a copy, so the request goes on without the lock.
    return g_faults[&app].take();
}

/// The answer with the faults that change it: another owner, a delay.
http::Response answer(const json& settings, const PrivacyFaults& faults)
{
    json out = settings;
    if (!faults.other_user_no.empty())
        out["userNo"] = faults.other_user_no;
    auto response = http::ok(out);
    // parse_faults limits the delay to 120000, so the narrowing cast loses nothing.
    response.delay_ms = unsigned(faults.delay_ms);
    return response;
}

/// The pushes of a change, sent once its transaction commits.
void push_changes(Context& context, const std::string& user_no, const PrivateMode& before, const PrivateMode& after)
{
    context.effects.push({user_no}, "privacy.changed", {{"version", after.version}});
    // island_protected depends on this switch alone, so the other members are told only when it
    // flips.
    if (before.oyster_disabled == after.oyster_disabled)
        return;
    // One push per island, naming the space but not the user who changed. A user in two islands
    // causes two, and each also reaches that user, who is a member.
    for (const auto& space_no : islands_of(context.app.db(), user_no))
        context.effects.push(members_of(context.app.db(), space_no), "island.privacy.changed", {{"spaceNo", space_no}});
}

http::Response get_private_mode(Context& context)
{
    // A read uses up one of `times` too, even when the faults set are same_version or wrong_echo,
    // which do not alter a read.
    const auto faults = take_faults(context.app);
    return answer(to_json(load(context.app.db(), context.user_no), context.user_no), faults);
}

http::Response put_private_mode(Context& context)
{
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    auto update = parse_update(*body);
    if (!update)
        return http::fail(update.error());
    // Taken after the body checks, so a malformed request uses up no fault, but before the version
    // check, so a 409 does. That 409 does not go through answer() and carries neither the delay
    // nor the other owner.
    const auto faults = take_faults(context.app);
    auto& db = context.app.db();
    const PrivateMode before = load(db, context.user_no);
    if (update->expected_version != before.version)
        return http::fail(409, "the settings changed since version " + std::to_string(update->expected_version),
                          to_json(before, context.user_no));
    // Starting from a copy keeps the switches the body does not name, and `before` stays intact
    // for the comparison in push_changes.
    PrivateMode after = before;
    for (const auto& [name, value] : update->changes)
        set_switch(after, name, value);
    // The "same version" fault keeps the change but not the new revision, as a server that lost its counter would.
    if (!faults.same_version)
        after.version += 1;
    // A save whose values equal the stored ones is still written and pushed, and without the fault
    // its version still rises, say from 3 to 4.
    store(db, context.user_no, after);
    push_changes(context, context.user_no, before, after);
    json out = to_json(after, context.user_no);
    if (faults.wrong_echo)
    {
        // Only the answer is inverted, and only for the switches the update named: socialHidden
        // saved as true is echoed as false, while the stored value stays true.
        for (const auto& [name, value] : update->changes)
            out[name] = !value;
    }
    return answer(out, faults);
}

http::Response get_island(Context& context)
{
    const std::string& space_no = context.params["spaceNo"];
    auto& db = context.app.db();
    // A space the user is not in gets the same 404 as one that does not exist.
    if (!db.query_one("SELECT 1 FROM space_members WHERE space_no = ? AND user_no = ?", space_no, context.user_no))
        return http::fail(404, "no such island");
    return http::ok({{"spaceNo", space_no}, {"protectedByPrivateMode", island_protected(db, space_no)}});
}

/// Another device of the user changes the settings: saved with a new version and announced like a save.
http::Response control_set(Context& context)
{
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    const json user = body->value("userNo", json());
    if (!user.is_string())
        return http::fail(400, "userNo must be a text");
    const std::string user_no = user.get<std::string>();
    auto& db = context.app.db();
    if (!db.query_one("SELECT 1 FROM users WHERE user_no = ?", user_no))
        return http::fail(404, "no such user");
    const PrivateMode before = load(db, user_no);
    PrivateMode after = before;
    // Walks the known names, so other keys in the body are ignored, unlike in parse_update.
    // Changes go to `after` only, so a bad value on a later switch returns with nothing stored.
    for (const auto& name : switch_names())
    {
        if (!body->contains(name))
            continue;
        if (!(*body)[name].is_boolean())
            return http::fail(400, name + " must be a boolean");
        set_switch(after, name, (*body)[name].get<bool>());
    }
    // Raised even when the body names no switch, which is enough to make a client's expected
    // version stale.
    after.version += 1;
    store(db, user_no, after);
    push_changes(context, user_no, before, after);
    return http::ok(to_json(after, user_no));
}

http::Response control_set_faults(Context& context)
{
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    auto faults = parse_faults(*body);
    if (!faults)
        return http::fail(faults.error());
    const std::lock_guard lock(g_faults_mutex);
    // Replaces the whole set: fields the body leaves out return to their defaults, and an earlier
    // count is gone.
    g_faults[&context.app] = *faults;
    return http::ok(to_json(*faults));
}

http::Response control_get_faults(Context& context)
{
    const std::lock_guard lock(g_faults_mutex);
    // Reads without take(), so looking does not use up a call and `times` shows what is left.
    return http::ok(to_json(g_faults[&context.app]));
}

http::Response control_clear_faults(Context& context)
{
    const std::lock_guard lock(g_faults_mutex);
    g_faults.erase(&context.app);
    return http::ok();
}

void install(app::App& app, app::Router& api, app::Router& control)
{
    {
        // A new App may reuse the address of one that is gone; its faults must not carry over.
        const std::lock_guard lock(g_faults_mutex);
        g_faults.erase(&app);
    }
    api.add("GET", "/api/me/private-mode", Access::user, get_private_mode);
    api.add("PUT", "/api/me/private-mode", Access::user, put_private_mode);
    api.add("GET", "/api/me/private-mode/islands/{spaceNo}", Access::user, get_island);
    control.add("POST", "/privacy/settings", Access::anonymous, control_set);
    control.add("POST", "/privacy/faults", Access::anonymous, control_set_faults);
    control.add("GET", "/privacy/faults", Access::anonymous, control_get_faults);
    control.add("DELETE", "/privacy/faults", Access::anonymous, control_clear_faults);
    // The faults are not in the database, so a reset has to drop them here.
    app.on_reset(
        [](app::App& reset_app)
        {
            const std::lock_guard lock(g_faults_mutex);
            g_faults.erase(&reset_app);
        });
}

LURQ_DEVSERVER_AREA("privacy", install);

} // namespace
} // namespace lurq::devserver::privacy
