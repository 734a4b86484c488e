/*
 * Lets a test client look into the running server and steer it through the control router. A
 * handler checks its input, then reads or changes state held by the app or its database, so an
 * effect shows in later requests on the public side. Fault rules go in through one route and are
 * listed or cleared through others, all on the same shared list. The routes are registered as
 * anonymous, so a caller names the user to act on in the request instead of signing in.
 */
#include "app/app.hpp"
#include "app/areas.hpp"
#include "auth/sessions.hpp"
#include "control/faults.hpp"
#include "http/iso_time.hpp"
#include "http/params.hpp"

namespace lurq::devserver::control
{
namespace
{

using app::Access;
using app::Context;
using nlohmann::json;

// A missing key and a value of another type both come back as an empty string, so a caller that
// must tell them apart checks the type first, as `session` does.
std::string body_text(const json& body, const char* key)
{
    auto it = body.find(key);
    return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Only the presence of a row counts; the selected 1 is never read.
bool user_exists(app::App& app, const std::string& user_no)
{
    return app.db().query_one("SELECT 1 FROM users WHERE user_no = ?", user_no).has_value();
}

// Lists sent codes newest first, so with `to` given the first entry is the latest one for that
// recipient. No match gives an empty array, not an error.
http::Response outbox(Context& context)
{
    const auto to = context.request.query_value("to");
    const auto rows = to ? context.app.db().query("SELECT channel, recipient, code, at FROM outbox WHERE recipient = ? "
                                                  "ORDER BY id DESC",
                                                  *to)
                         : context.app.db().query("SELECT channel, recipient, code, at FROM outbox ORDER BY id DESC");
    json out = json::array();
    for (const auto& row : rows)
        out.push_back({{"to", row["recipient"]},
                       {"code", row["code"]},
                       {"channel", row["channel"]},
                       {"at", http::iso_utc(row["at"].get<int64_t>())}});
    return http::ok(out);
}

// Starts a session for a user by number alone, with no password or code, and answers with what
// `login_response` builds from the new tokens.
http::Response session(Context& context)
{
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    // User numbers are texts here as on the wire; a number would otherwise read as an unknown user.
    if (!body->contains("userNo") || !(*body)["userNo"].is_string())
        return http::fail(400, "userNo must be a text");
    const std::string user_no = body_text(*body, "userNo");
    if (!user_exists(context.app, user_no))
        return http::fail(404, "no such user");
    const auto tokens = auth::start_session(context.app, user_no);
    return http::ok(auth::login_response(context.app, user_no, tokens, false));
}

// Ends the validity of access tokens and, with `refresh` true, of unused refresh tokens too. An
// absent or empty `userNo` skips the user check and widens the refresh update to all users.
http::Response expire_tokens(Context& context)
{
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    // Both fields are read before either is judged; when both are bad, the error for `userNo` is
    // the one reported.
    auto user = http::optional_string(*body, "userNo", 32);
    auto refresh = http::optional_bool(*body, "refresh");
    if (!user || !refresh)
        return http::fail(!user ? user.error() : refresh.error());
    const std::string user_no = user->value_or("");
    if (!user_no.empty() && !user_exists(context.app, user_no))
        return http::fail(404, "no such user");
    context.app.expire_access_tokens(user_no);
    if (refresh->value_or(false))
    {
        // Expiry is moved to the present moment and the rows stay. Tokens with `used_at` set are
        // left out, so they keep the expiry they had.
        if (user_no.empty())
            context.app.db().exec("UPDATE refresh_tokens SET expires_at = ? WHERE used_at IS NULL",
                                  context.app.now_ms());
        else
            context.app.db().exec("UPDATE refresh_tokens SET expires_at = ? WHERE used_at IS NULL AND user_no = ?",
                                  context.app.now_ms(), user_no);
    }
    return http::ok();
}

http::Response add_fault(Context& context)
{
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    // Ranges and combinations are checked in here, before the rule joins the shared list; `take`
    // relies on that, for one on the path not being empty.
    auto rule = parse_fault_rule(*body);
    if (!rule)
        return http::fail(rule.error());
    context.app.faults().add(*rule);
    // Answers with the rule as understood, defaults filled in: a body with just a path comes back
    // with times -1 and delayMs 0.
    return http::ok(to_json(*rule));
}

// For a rule with a limit, `times` shows the uses left, not the number first posted, because
// `take` counts down in the stored rule.
http::Response list_faults(Context& context)
{
    return http::ok(context.app.faults().list());
}

http::Response clear_faults(Context& context)
{
    context.app.faults().clear();
    return http::ok();
}

// Joins the app's request counters with one entry per socket the hub reports, so a user with two
// sockets appears twice.
http::Response counters(Context& context)
{
    json sockets = json::array();
    for (const auto& info : context.app.hub().sockets())
        sockets.push_back({{"userNo", info.user_no}, {"pings", info.pings}, {"events", info.events}});
    return http::ok({{"requests", context.app.counters()}, {"sockets", sockets}});
}

http::Response clear_counters(Context& context)
{
    context.app.clear_counters();
    return http::ok();
}

http::Response reset(Context& context)
{
    context.app.reset();
    return http::ok();
}

http::Response journal(Context& context)
{
    // Without `since` the journal is read from 0. A value the parser refuses ends the request with
    // its error.
    auto since = http::query_int(context.request, "since", 0, http::k_max_safe_integer);
    if (!since)
        return http::fail(since.error());
    return http::ok(context.app.journal().list(since->value_or(0)));
}

http::Response clear_journal(Context& context)
{
    context.app.journal().clear();
    return http::ok();
}

http::Response routes(Context& context)
{
    return http::ok(context.app.api_routes());
}

// Everything goes on the third router, the control one; the unnamed second is the public API's. A
// path may repeat with other methods, as /faults does for adding, listing and clearing.
void install(app::App&, app::Router&, app::Router& control)
{
    control.add("GET", "/outbox", Access::anonymous, outbox);
    control.add("POST", "/session", Access::anonymous, session);
    control.add("POST", "/tokens/expire", Access::anonymous, expire_tokens);
    control.add("POST", "/faults", Access::anonymous, add_fault);
    control.add("GET", "/faults", Access::anonymous, list_faults);
    control.add("DELETE", "/faults", Access::anonymous, clear_faults);
    control.add("GET", "/counters", Access::anonymous, counters);
    control.add("DELETE", "/counters", Access::anonymous, clear_counters);
    control.add("POST", "/reset", Access::anonymous, reset);
    control.add("GET", "/journal", Access::anonymous, journal);
    control.add("DELETE", "/journal", Access::anonymous, clear_journal);
    control.add("GET", "/routes", Access::anonymous, routes);
}

LURQ_DEVSERVER_AREA("control", install);

} // namespace
} // namespace lurq::devserver::control
