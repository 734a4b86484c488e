// Test control that founds an island, so a test can give a user as many islands as its screen needs.
#include <algorithm>

#include "app/app.hpp"
#include "app/areas.hpp"
#include "http/params.hpp"
#include "im/conversations.hpp"
#include "im/events.hpp"

namespace lurq::devserver::spaces
{
namespace
{

using app::Access;
using app::Context;
using nlohmann::json;

constexpr size_t k_max_members = 8;

util::result<std::vector<std::string>> user_list(db::Database& db, const json& body, const char* name, bool required)
{
    const json value = body.value(name, json());
    std::vector<std::string> users;
    if (value.is_null() && !required)
        return users;
    if (!value.is_array() || value.size() > k_max_members || (required && value.empty()))
        return util::make_error("invalid_argument", std::string(name) + " must list 1 to 8 user numbers");
    for (const auto& user : value)
    {
        if (!user.is_string() || !db.query_one("SELECT 1 FROM users WHERE user_no = ?", user.get<std::string>()))
            return util::make_error("invalid_argument", std::string(name) + " names an unknown user");
        users.push_back(user.get<std::string>());
    }
    return users;
}

/// `{kind ("PAIR" or "GROUP"), userNos (the first owns a group), title?, archivedFor?}`: a new island with a
/// fresh number, its conversations and members; CONVERSATION_CREATED tells each member's sockets.
http::Response found_island(Context& context)
{
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    auto& db = context.app.db();
    const std::string kind = body->value("kind", std::string());
    if (kind != "PAIR" && kind != "GROUP")
        return http::fail(400, "kind must be PAIR or GROUP");
    auto title = http::optional_string(*body, "title", 120);
    auto members = user_list(db, *body, "userNos", true);
    auto archived = user_list(db, *body, "archivedFor", false);
    if (!title)
        return http::fail(title.error());
    if (!members)
        return http::fail(members.error());
    if (!archived)
        return http::fail(archived.error());
    const auto last = db.query_one("SELECT COALESCE(MAX(CAST(space_no AS INTEGER)), 1000) AS n FROM spaces");
    const std::string space_no = std::to_string((*last)["n"].get<int64_t>() + 1);
    const std::string group = "conv-group-" + space_no;
    const int64_t now = context.app.now_ms();
    db.exec("INSERT INTO spaces (space_no, kind, status, invite_code, group_conversation_id, title, theme, "
            "owner_user_no, agent_name, created_at) VALUES (?, ?, 'ACTIVE', ?, ?, ?, NULL, ?, 'Octo', ?)",
            space_no, kind, "INV" + space_no, group, *title, members->front(), now);
    for (const auto& user_no : *members)
    {
        for (const auto& conversation_id : im::join_island(db, space_no, user_no, now))
        {
            const std::string type = conversation_id == group ? "GROUP" : "DIRECT_AI";
            im::push_outbox(context.effects, {user_no},
                            im::outbox_event("CONVERSATION_CREATED", conversation_id, "CONVERSATION", conversation_id,
                                             {{"conversationId", conversation_id}, {"conversationType", type}}, now));
        }
        if (std::find(archived->begin(), archived->end(), user_no) != archived->end())
            db.exec("UPDATE space_members SET archived = 1 WHERE space_no = ? AND user_no = ?", space_no, user_no);
    }
    return http::ok({{"spaceNo", space_no}, {"conversationId", group}});
}

void install(app::App&, app::Router&, app::Router& control)
{
    control.add("POST", "/spaces", Access::anonymous, found_island);
}

LURQ_DEVSERVER_AREA("space-controls", install);

} // namespace
} // namespace lurq::devserver::spaces
