/*
 * Serves the two safety routes, reporting a user and blocking one. Both take the target from the
 * JSON body and confirm that it exists before writing. A report only adds a row, while a block
 * also changes the friend requests between the two users; rows in friends are left alone.
 */
#include <algorithm>
#include <array>
#include <string_view>

#include "app/app.hpp"
#include "app/areas.hpp"

namespace lurq::devserver::friends
{
namespace
{

using app::Access;
using app::Context;
using nlohmann::json;

constexpr std::array<std::string_view, 5> k_reasons = {"SPAM", "ABUSE", "PORN", "ILLEGAL", "OTHER"};

bool user_exists(db::Database& db, const json& user_no)
{
    // The type check comes first because get<std::string>() throws on a number or null.
    return user_no.is_string() && db.query_one("SELECT 1 FROM users WHERE user_no = ?", user_no.get<std::string>());
}

http::Response report(Context& context)
{
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    auto& db = context.app.db();
    // With a json default the field keeps whatever type was sent, so a missing or non-string
    // reason reaches the 400 below instead of throwing.
    const json reason = body->value("reason", json());
    const bool known_reason = reason.is_string() && std::find(k_reasons.begin(), k_reasons.end(),
                                                              reason.get<std::string>()) != k_reasons.end();
    if (body->value("targetType", json()) != "USER" || !known_reason)
        return http::fail(400, "targetType USER and a known reason are required");
    const json target = body->value("targetUserNo", json());
    if (!user_exists(db, target))
        return http::fail(404, "no such user");
    db.exec(
        "INSERT INTO reports (reporter_user_no, target_type, target_user_no, reason, created_at) VALUES (?, 'USER', "
        "?, ?, ?)",
        context.user_no, target.get<std::string>(), reason.get<std::string>(), context.app.now_ms());
    return http::ok({{"reportId", std::to_string(db.last_insert_id())}});
}

/// Blocking someone also withdraws the requests between the two.
http::Response block(Context& context)
{
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    auto& db = context.app.db();
    const json target = body->value("userNo", json());
    if (!user_exists(db, target))
        return http::fail(404, "no such user");
    const std::string other = target.get<std::string>();
    if (other == context.user_no)
        return http::fail(400, "you can't block yourself");
    // Blocking the same user again is ignored and keeps the first created_at, so the call can be
    // repeated.
    db.exec("INSERT OR IGNORE INTO blocks (user_no, blocked_user_no, created_at) VALUES (?, ?, ?)", context.user_no,
            other, context.app.now_ms());
    // Covers both directions, but only PENDING rows, so requests that already have another status
    // keep it. Without this a request would still count as pending until it expired.
    db.exec("UPDATE friend_requests SET status = 'IGNORED' WHERE status = 'PENDING' AND ((from_user_no = ? AND "
            "to_user_no = ?) OR (from_user_no = ? AND to_user_no = ?))",
            context.user_no, other, other, context.user_no);
    return http::ok();
}

void install(app::App&, app::Router& api, app::Router&)
{
    api.add("POST", "/api/dock-reports", Access::user, report);
    api.add("POST", "/api/me/blocks", Access::user, block);
}

LURQ_DEVSERVER_AREA("safety", install);

} // namespace
} // namespace lurq::devserver::friends
