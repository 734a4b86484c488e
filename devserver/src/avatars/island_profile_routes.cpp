// The island profile calls: the island's octopus (PUT /api/spaces/{spaceNo}/agent {name, avatar}) and the
// caller's own profile on one island (PUT /api/spaces/{spaceNo}/me {nickname, avatar}). A null or absent field
// leaves that field unchanged; values are kept byte for byte.
#include "app/app.hpp"
#include "app/areas.hpp"
#include "avatars/avatar_values.hpp"
#include "im/conversations.hpp"
#include "im/islands.hpp"

namespace lurq::devserver::avatars
{
namespace
{

using app::Access;
using app::Context;
using nlohmann::json;

constexpr size_t k_name_units = 32;

/// A string field, or nullopt for an absent or null one ("invalid_argument" for any other type).
util::result<std::optional<std::string>> text_field(const json& body, const char* name)
{
    const auto found = body.find(name);
    if (found == body.end() || found->is_null())
        return std::optional<std::string>();
    if (!found->is_string())
        return util::make_error("invalid_argument", std::string(name) + " must be a string or null");
    return std::optional<std::string>(found->get<std::string>());
}

struct Update
{
    std::optional<std::string> name;
    std::optional<std::string> avatar;
};

/// The checked name and the avatar to keep, from the body's name field (`name_field`) and `avatar`.
util::result<Update> read_update(Context& context, const char* name_field)
{
    auto body = context.json_body();
    if (!body)
        return body.error();
    auto name = text_field(*body, name_field);
    if (!name)
        return name.error();
    auto avatar = text_field(*body, "avatar");
    if (!avatar)
        return avatar.error();
    Update update;
    if (*name)
    {
        auto checked = checked_name(**name, k_name_units, name_field);
        if (!checked)
            return checked.error();
        update.name = *checked;
    }
    if (*avatar)
    {
        auto kept = stored_avatar(context.app, context.request, **avatar);
        if (!kept)
            return kept.error();
        update.avatar = *kept;
    }
    return update;
}

http::Response update_agent(Context& context)
{
    auto member = im::island_member(context.app.db(), context.params["spaceNo"], context.user_no, "agent_profile");
    if (!member)
        return http::fail(member.error());
    auto update = read_update(context, "name");
    if (!update)
        return http::fail(update.error());
    auto& db = context.app.db();
    const std::string space_no = context.params["spaceNo"];
    if (update->name)
    {
        db.exec("UPDATE spaces SET agent_name = ? WHERE space_no = ?", *update->name, space_no);
        // The octopus speaks under its name in every conversation of the island.
        db.exec("UPDATE participants SET display_name = ? WHERE participant_type = 'AI_AGENT' AND conversation_id IN "
                "(SELECT conversation_id FROM conversations WHERE space_no = ?)",
                *update->name, space_no);
    }
    if (update->avatar)
        db.exec("UPDATE spaces SET agent_avatar = ? WHERE space_no = ?", *update->avatar, space_no);
    const auto row = db.query_one("SELECT agent_name, agent_avatar FROM spaces WHERE space_no = ?", space_no);
    return http::ok({{"name", (*row)["agent_name"]}, {"avatar", (*row)["agent_avatar"]}});
}

http::Response update_me(Context& context)
{
    auto member = im::island_member(context.app.db(), context.params["spaceNo"], context.user_no, "member_profile");
    if (!member)
        return http::fail(member.error());
    auto update = read_update(context, "nickname");
    if (!update)
        return http::fail(update.error());
    auto& db = context.app.db();
    const std::string space_no = context.params["spaceNo"];
    db.exec("INSERT INTO island_profiles (space_no, user_no, nickname, avatar) VALUES (?, ?, ?, ?) "
            "ON CONFLICT (space_no, user_no) DO UPDATE SET nickname = COALESCE(excluded.nickname, nickname), "
            "avatar = COALESCE(excluded.avatar, avatar)",
            space_no, context.user_no, update->name, update->avatar);
    const auto row = db.query_one("SELECT COALESCE(i.nickname, p.nickname) AS nickname, "
                                  "COALESCE(i.avatar, p.avatar) AS avatar FROM profiles p LEFT JOIN island_profiles "
                                  "i ON i.user_no = p.user_no AND i.space_no = ? WHERE p.user_no = ?",
                                  space_no, context.user_no);
    return http::ok({{"nickname", (*row)["nickname"]}, {"avatar", (*row)["avatar"]}});
}

void install(app::App&, app::Router& api, app::Router&)
{
    api.add("PUT", "/api/spaces/{spaceNo}/agent", Access::user, update_agent);
    api.add("PUT", "/api/spaces/{spaceNo}/me", Access::user, update_me);
}

LURQ_DEVSERVER_AREA("avatars-islands", install);

} // namespace
} // namespace lurq::devserver::avatars
