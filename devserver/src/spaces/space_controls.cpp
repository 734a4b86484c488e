// Test control that founds an island, so a test can give a user as many islands as its screen needs.
#include "app/app.hpp"
#include "app/areas.hpp"
#include "http/params.hpp"
#include "spaces/found_space.hpp"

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
    const NewSpace made = found_space(db, context.effects, kind, *title, "", *members, context.app.now_ms());
    for (const auto& user_no : *archived)
        db.exec("UPDATE space_members SET archived = 1 WHERE space_no = ? AND user_no = ?", made.space_no, user_no);
    return http::ok({{"spaceNo", made.space_no}, {"conversationId", made.conversation_id}});
}

void install(app::App&, app::Router&, app::Router& control)
{
    control.add("POST", "/spaces", Access::anonymous, found_island);
}

LURQ_DEVSERVER_AREA("space-controls", install);

} // namespace
} // namespace lurq::devserver::spaces
