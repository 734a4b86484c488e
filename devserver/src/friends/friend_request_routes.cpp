/*
 * Serves the route that sends a friend request. The body is resolved to a user, then a chain of
 * checks refuses the request with its own code, and only a request that passes them all is stored
 * as PENDING for seven days. Sending again while one is pending returns the stored request instead
 * of adding a row, so the client can repeat the call.
 */
#include "app/app.hpp"
#include "app/areas.hpp"
#include "friends/relations.hpp"

namespace lurq::devserver::friends
{
namespace
{

using app::Access;
using app::Context;
using nlohmann::json;

// Seven days, 604,800,000 ms, in the same unit as now_ms().
constexpr int64_t k_request_lifetime_ms = 7LL * 24 * 3600 * 1000;
constexpr int k_blocked_user = 46012;

json outcome(int64_t id, int64_t expires_at, bool duplicate)
{
    return {{"requestId", id},
            {"status", "PENDING"},
            {"expiresAt", expires_at},
            {"duplicate", duplicate},
            {"acceptMode", "MANUAL"}};
}

/// The user a request names: by public number or by phone ("+<area> <number>" or "+<area>/<number>").
std::optional<std::string> target_of(db::Database& db, const json& body)
{
    if (body.contains("lurqNo"))
    {
        const json no = body["lurqNo"];
        // The number counts only when the channel says LURQ_NO; a missing or different channel
        // ends as "No one has that number", even if the body also has a phone.
        if (!no.is_string() || body.value("channel", "") != "LURQ_NO")
            return std::nullopt;
        const auto row = db.query_one("SELECT user_no FROM profiles WHERE lurq_no = ?", no.get<std::string>());
        return row ? std::optional<std::string>((*row)["user_no"].get<std::string>()) : std::nullopt;
    }
    if (body.contains("phone") && body["phone"].is_string())
    {
        std::string phone = body["phone"].get<std::string>();
        // Phones are stored as area/number, so the first space becomes a slash: "+44 123" is
        // looked up as "+44/123". A value that already has the slash and no space passes
        // unchanged.
        if (const auto space = phone.find(' '); space != std::string::npos)
            phone[space] = '/';
        const auto row = db.query_one("SELECT user_no FROM identities WHERE kind = 'phone' AND value = ?", phone);
        return row ? std::optional<std::string>((*row)["user_no"].get<std::string>()) : std::nullopt;
    }
    return std::nullopt;
}

http::Response create_request(Context& context)
{
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    auto& db = context.app.db();
    // Invite links and their tokens are not served by this stand-in.
    if (body->contains("token"))
        return http::fail(44007, "This invite is no longer valid");
    const auto target = target_of(db, *body);
    if (!target)
        return http::fail(44008, "No one has that number");
    if (*target == context.user_no)
        return http::fail(44006, "You can't add yourself");
    // Both directions give the same answer, so the sender is not told who blocked whom.
    if (has_blocked(db, context.user_no, *target) || has_blocked(db, *target, context.user_no))
        return http::fail(k_blocked_user, "This user is blocked");
    if (are_friends(db, context.user_no, *target))
        return http::fail(44003, "You're already friends");
    // Read once, so that the expiry checks, the stored row and the answer agree on the time.
    const int64_t now = context.app.now_ms();
    if (pending_request(db, *target, context.user_no, now))
        return http::fail(44004, "They've already sent you a request");
    if (const auto existing = pending_request(db, context.user_no, *target, now))
    {
        // A repeat keeps the first expiry; it does not extend the request.
        const auto row = db.query_one("SELECT expires_at FROM friend_requests WHERE id = ?", *existing);
        return http::ok(outcome(*existing, (*row)["expires_at"].get<int64_t>(), true));
    }
    const std::string channel = body->contains("phone") ? "PHONE" : "LURQ_NO";
    db.exec("INSERT INTO friend_requests (from_user_no, to_user_no, channel, status, created_at, expires_at) VALUES "
            "(?, ?, ?, 'PENDING', ?, ?)",
            context.user_no, *target, channel, now, now + k_request_lifetime_ms);
    return http::ok(outcome(db.last_insert_id(), now + k_request_lifetime_ms, false));
}

void install(app::App&, app::Router& api, app::Router&)
{
    api.add("POST", "/api/friend/requests", Access::user, create_request);
}

LURQ_DEVSERVER_AREA("friend-requests", install);

} // namespace
} // namespace lurq::devserver::friends
