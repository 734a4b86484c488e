/*
 * Control endpoints for steering and inspecting the socket hub over HTTP. Handlers that take a
 * body check it first and answer 400 for a bad field, so the hub is called only with complete,
 * valid values. The state itself lives in the hub, which does its own locking; the handlers keep
 * nothing between requests and turn the hub's structs into JSON. install ties the handlers to
 * their paths on the control router.
 */
#include "app/app.hpp"
#include "app/areas.hpp"

namespace lurq::devserver::ws
{
namespace
{

using app::Access;
using app::Context;
using nlohmann::json;

// The keys match those set_config reads, so an answer can be edited and posted back.
json config_json(const SocketConfig& config)
{
    return {{"heartbeatIntervalMs", config.heartbeat_interval_ms},
            {"answerPings", config.answer_pings},
            {"refuseUpgrades", config.refuse_upgrades},
            {"refuseStatus", config.refuse_status},
            {"queueLimitBytes", config.queue_limit_bytes}};
}

// Used both for rules just set and for rules read back from the hub; in the second case `times` is
// the number of uses left.
json rule_json(const EventRule& rule)
{
    return {{"event", rule.event},      {"nackCode", rule.nack_code}, {"nackMessage", rule.nack_message},
            {"delayMs", rule.delay_ms}, {"silent", rule.silent},      {"times", rule.times}};
}

http::Response push(Context& context)
{
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    // A missing field becomes null, which fails the same is_string() test as a wrong type. An
    // empty event is refused too.
    const json user = body->value("userNo", json());
    const json event = body->value("event", json());
    if (!user.is_string() || !event.is_string() || event.get<std::string>().empty())
        return http::fail(400, "userNo and event are required texts");
    // Starts as an empty text, which the hub replaces with a fresh id. An explicit null resets it,
    // and the event then goes out without an id and is not tracked for acks.
    std::optional<std::string> msg_id = std::string();
    if (auto it = body->find("msgId"); it != body->end())
    {
        if (it->is_null())
            msg_id.reset();
        else if (it->is_string())
            msg_id = it->get<std::string>();
        else
            return http::fail(400, "msgId must be a text or null");
    }
    return http::ok(context.app.hub().push(user.get<std::string>(), event.get<std::string>(),
                                           body->value("data", json()), msg_id, context.app.now_ms()));
}

// Without `userNo` the empty default reaches the hub, which closes the sockets of all users.
http::Response drop(Context& context)
{
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    const json user = body->value("userNo", json(""));
    if (!user.is_string())
        return http::fail(400, "userNo must be a text");
    return http::ok({{"closed", context.app.hub().drop(user.get<std::string>())}});
}

http::Response get_config(Context& context)
{
    return http::ok(config_json(context.app.hub().config()));
}

http::Response set_config(Context& context)
{
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    // Starts from the current settings, so fields left out of the body keep their values. The
    // changes go into this local copy, and an error below leaves the hub untouched.
    SocketConfig config = context.app.hub().config();
    try
    {
        // value() falls back to the default only for a missing key; a value of an incompatible
        // type throws, which the catch turns into a 400.
        config.heartbeat_interval_ms = body->value("heartbeatIntervalMs", config.heartbeat_interval_ms);
        config.answer_pings = body->value("answerPings", config.answer_pings);
        config.refuse_upgrades = body->value("refuseUpgrades", config.refuse_upgrades);
        config.refuse_status = body->value("refuseStatus", config.refuse_status);
        config.queue_limit_bytes = body->value("queueLimitBytes", config.queue_limit_bytes);
    }
    catch (const json::exception&)
    {
        return http::fail(400, "a socket setting has the wrong type");
    }
    // The refusal status must be an HTTP error, 400 to 599. Zero refusals is valid and means
    // upgrades are accepted.
    if (config.heartbeat_interval_ms < 1 || config.refuse_upgrades < 0 || config.refuse_status < 400 ||
        config.refuse_status > 599 || config.queue_limit_bytes < 1024)
        return http::fail(400, "a socket setting is out of range");
    context.app.hub().set_config(config);
    return http::ok(config_json(config));
}

// Replaces the whole rule list, all or nothing: one bad rule returns before the hub is touched.
// List order matters, because the first matching rule decides.
http::Response set_rules(Context& context)
{
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    auto list = body->find("rules");
    if (list == body->end() || !list->is_array())
        return http::fail(400, "rules must be a list");
    std::vector<EventRule> rules;
    try
    {
        // The loop sits inside the try because value() also throws when an item is not an object.
        for (const auto& item : *list)
        {
            EventRule rule;
            rule.event = item.value("event", "");
            rule.nack_code = item.value("nackCode", "");
            rule.nack_message = item.value("nackMessage", "");
            // The type of the default decides the type read, so int64_t(0) keeps the delay at 64
            // bits where a plain 0 would read an int.
            rule.delay_ms = item.value("delayMs", int64_t(0));
            rule.silent = item.value("silent", false);
            rule.times = item.value("times", -1);
            // `times` must be -1 or at least 1. The hub counts down only positive values, so a 0
            // would be kept as if it were unlimited.
            if (rule.delay_ms < 0 || rule.times == 0 || rule.times < -1)
                return http::fail(400, "an event rule is out of range");
            rules.push_back(rule);
        }
    }
    catch (const json::exception&)
    {
        return http::fail(400, "an event rule has a field of the wrong type");
    }
    // The hub takes its own copy, so the list here can still be used for the answer and shows
    // `times` as it was set.
    context.app.hub().set_event_rules(rules);
    json out = json::array();
    for (const auto& rule : rules)
        out.push_back(rule_json(rule));
    return http::ok(out);
}

http::Response get_rules(Context& context)
{
    json out = json::array();
    for (const auto& rule : context.app.hub().event_rules())
        out.push_back(rule_json(rule));
    return http::ok(out);
}

// With no rules left, client events that carry a `msgId` get a plain ack without delay.
http::Response clear_rules(Context& context)
{
    context.app.hub().set_event_rules({});
    return http::ok();
}

// Lists registered sockets, including any that were told to close but are not yet removed from the
// hub.
http::Response sockets(Context& context)
{
    json out = json::array();
    for (const auto& info : context.app.hub().sockets())
        out.push_back({{"connectionId", info.connection_id},
                       {"userNo", info.user_no},
                       {"clientType", info.client_type},
                       {"version", info.version},
                       {"connectedAt", info.connected_at},
                       {"pings", info.pings},
                       {"lastPingAt", info.last_ping_at},
                       {"appState", info.app_state},
                       {"events", info.events}});
    return http::ok(out);
}

http::Response acks(Context& context)
{
    return http::ok(context.app.hub().acks());
}

// The hub lists only pushes still waiting for an ack, so an empty list means none is being
// tracked, including ones it had to discard at its bounds.
http::Response unacked(Context& context)
{
    return http::ok(context.app.hub().unacked());
}

// Everything goes on the control router; the API router is left unused.
void install(app::App&, app::Router&, app::Router& control)
{
    control.add("POST", "/ws/push", Access::anonymous, push);
    control.add("POST", "/ws/drop", Access::anonymous, drop);
    control.add("GET", "/ws/config", Access::anonymous, get_config);
    control.add("POST", "/ws/config", Access::anonymous, set_config);
    control.add("GET", "/ws/event-rules", Access::anonymous, get_rules);
    control.add("POST", "/ws/event-rules", Access::anonymous, set_rules);
    control.add("DELETE", "/ws/event-rules", Access::anonymous, clear_rules);
    control.add("GET", "/ws/sockets", Access::anonymous, sockets);
    control.add("GET", "/ws/acks", Access::anonymous, acks);
    control.add("GET", "/ws/unacked", Access::anonymous, unacked);
}

LURQ_DEVSERVER_AREA("ws", install);

} // namespace
} // namespace lurq::devserver::ws
