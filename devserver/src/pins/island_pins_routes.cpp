/*
 * Serves the pins over HTTP: users read and change their own set on the api router, while the
 * control router acts for the user named in the request and flips legacy mode. A change passes the
 * ownership check, then load, apply, store and announce, so the pushed revision is the one just
 * stored. put_pin also demands the revision the client last saw, which control_set does not. The
 * handlers keep no state between requests; it all sits in the database.
 */
#include "app/app.hpp"
#include "app/areas.hpp"
#include "pins/island_pins.hpp"

namespace lurq::devserver::pins
{
namespace
{

using app::Access;
using app::Context;
using nlohmann::json;

const char* const k_event = "island.pins.changed";

http::Response no_such_path()
{
    return http::fail(404, "no such path");
}

/// Every socket of the user hears of a change, the device that made it included.
void announce(Context& context, const std::string& user_no, const IslandPins& pins)
{
    // Only the revision is pushed, not the pins, so a client has to read the set to learn what
    // changed.
    context.effects.push({user_no}, k_event, {{"revision", pins.revision}});
}

http::Response get_pins(Context& context)
{
    if (legacy_mode(context.app.db()))
        return no_such_path();
    return http::ok(to_json(load(context.app.db(), context.user_no)));
}

http::Response put_pin(Context& context)
{
    auto& db = context.app.db();
    // Tested before the body is read, so in legacy mode even a malformed request gets the 404 and
    // not a body error.
    if (legacy_mode(db))
        return no_such_path();
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    auto change = parse_change(*body);
    if (!change)
        return http::fail(change.error());
    const std::string& conversation_id = context.params["conversationId"];
    if (!is_own_island(db, context.user_no, conversation_id))
        return http::fail(403, "not an island of yours");
    IslandPins pins = load(db, context.user_no);
    // Optimistic lock: with revision 7 stored, a client sending 6 is refused, even if its pin
    // would change nothing. The answer carries the current pins, so the client can retry without
    // another read.
    if (change->expected_revision != pins.revision)
        return http::fail(409, "the pins changed since revision " + std::to_string(change->expected_revision),
                          to_json(pins));
    const int64_t before = pins.revision;
    apply(pins, conversation_id, change->pinned);
    // apply leaves the revision alone when the pin is already as asked, so a repeated request
    // writes nothing and notifies nobody, yet still answers with the set.
    if (pins.revision != before)
    {
        store(db, context.user_no, pins);
        announce(context, context.user_no, pins);
    }
    return http::ok(to_json(pins));
}

/// A change made on another device of the user.
http::Response control_set(Context& context)
{
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    // An absent key becomes null, so the type tests below catch missing and mistyped fields alike.
    const json user = body->value("userNo", json());
    const json conversation = body->value("conversationId", json());
    const json pinned = body->value("pinned", json());
    if (!user.is_string() || !conversation.is_string() || !pinned.is_boolean())
        return http::fail(400, "userNo and conversationId must be texts, pinned a boolean");
    auto& db = context.app.db();
    if (!is_own_island(db, user.get<std::string>(), conversation.get<std::string>()))
        return http::fail(404, "no such island of that user");
    IslandPins pins = load(db, user.get<std::string>());
    // No revision is expected here. If this changes the set, a client still holding the older
    // revision gets a 409 on its next put.
    apply(pins, conversation.get<std::string>(), pinned.get<bool>());
    store(db, user.get<std::string>(), pins);
    announce(context, user.get<std::string>(), pins);
    return http::ok(to_json(pins));
}

http::Response control_get(Context& context)
{
    const auto user = context.request.query_value("userNo");
    if (!user)
        return http::fail(400, "userNo is required");
    // Legacy mode is not consulted, so the pins stay readable here while the api paths answer 404.
    // A user without a stored row gets revision 0 and an empty set.
    return http::ok(to_json(load(context.app.db(), *user)));
}

http::Response control_config(Context& context)
{
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    const json legacy = body->value("legacy", json());
    if (!legacy.is_boolean())
        return http::fail(400, "legacy must be a boolean");
    // This acts on the pin paths of every user and leaves the stored pins as they are.
    set_legacy_mode(context.app.db(), legacy.get<bool>());
    return http::ok({{"legacy", legacy}});
}

void install(app::App&, app::Router& api, app::Router& control)
{
    api.add("GET", "/api/me/island-pins", Access::user, get_pins);
    api.add("PUT", "/api/me/island-pins/{conversationId}", Access::user, put_pin);
    control.add("GET", "/island-pins", Access::anonymous, control_get);
    control.add("POST", "/island-pins", Access::anonymous, control_set);
    control.add("POST", "/island-pins/config", Access::anonymous, control_config);
}

LURQ_DEVSERVER_AREA("island-pins", install);

} // namespace
} // namespace lurq::devserver::pins
