// What an island's settings page changes: the group's name, the agent's reply intensity and personality, the
// private AI chat (created on demand), leaving the island and removing the friend of a two-person island.
#include <array>

#include "app/app.hpp"
#include "app/areas.hpp"
#include "avatars/avatar_values.hpp"
#include "http/params.hpp"
#include "im/conversations.hpp"
#include "im/islands.hpp"
#include "im/membership.hpp"

namespace lurq::devserver::spaces
{
namespace
{

using app::Access;
using app::Context;
using nlohmann::json;

constexpr size_t k_island_name_units = 72;

// The code is what spaces.agent_persona stores and clients send back; label and description are
// display text for list_personas.
struct Persona
{
    const char* code;
    const char* label;
    const char* description;
};

// Stored rows refer to these codes. Renaming or dropping one leaves islands whose `current`
// matches none of the offered options, and put_persona then refuses the old code.
constexpr std::array<Persona, 3> k_personas = {{
    {"WARM", "Warm", "Kind and encouraging; notices how everyone feels."},
    {"PLAYFUL", "Playful", "Jokes around and keeps the chat light."},
    {"CALM", "Calm", "Brief and steady; speaks when it helps."},
}};

bool known_persona(const std::string& code)
{
    for (const auto& persona : k_personas)
    {
        // Comparing with a std::string compares the characters, not the pointers. Case counts:
        // "WARM" is known, "warm" is not.
        if (code == persona.code)
            return true;
    }
    return false;
}

/// The island of a group conversation the caller belongs to.
util::result<im::Member> group_member(Context& context)
{
    auto member = im::require_member(context.app.db(), context.params["conversationId"], context.user_no);
    if (!member)
        return member.error();
    // Membership alone is not enough, since a private chat has members too. The handlers that call
    // this dereference member->space_no unchecked, so a missing number has to be turned away here.
    if (member->type != "GROUP" || !member->space_no)
        return util::make_error("invalid_argument", "not an island's group conversation");
    return member;
}

http::Response rename_group(Context& context)
{
    auto member = group_member(context);
    if (!member)
        return http::fail(member.error());
    // The island is asked about `group_title` before the body is read, so a refusal here comes
    // ahead of any complaint about the name.
    if (auto allowed = im::check_island(context.app.db(), *member, {"group_title"}); !allowed)
        return http::fail(allowed.error());
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    auto name = http::required_string(*body, "displayName", 1024);
    if (!name)
        return http::fail(name.error());
    auto checked = avatars::checked_name(*name, k_island_name_units, "displayName");
    if (!checked)
        return http::fail(checked.error());
    auto& db = context.app.db();
    // The title is kept in two tables and both must change together: the space cards read
    // spaces.title, while the conversation row has its own copy. Both get the value checked_name
    // returned, not the raw input, and the answer carries that same value.
    db.exec("UPDATE spaces SET title = ? WHERE space_no = ?", *checked, *member->space_no);
    db.exec("UPDATE conversations SET title = ? WHERE conversation_id = ?", *checked, member->conversation_id);
    return http::ok({{"displayName", *checked}});
}

http::Response get_intensity(Context& context)
{
    auto member = group_member(context);
    if (!member)
        return http::fail(member.error());
    auto row = context.app.db().query_one("SELECT reply_intensity FROM spaces WHERE space_no = ?", *member->space_no);
    return http::ok({{"intensity", (*row)["reply_intensity"]}});
}

http::Response put_intensity(Context& context)
{
    auto member = group_member(context);
    if (!member)
        return http::fail(member.error());
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    auto intensity = http::required_string(*body, "intensity", 16);
    if (!intensity)
        return http::fail(intensity.error());
    // Exact match on two words: "ACTIVE" is stored, while "active" or "LOW" answers 400 and leaves
    // the row as it was.
    if (*intensity != "MODERATE" && *intensity != "ACTIVE")
        return http::fail(400, "intensity must be MODERATE or ACTIVE");
    context.app.db().exec("UPDATE spaces SET reply_intensity = ? WHERE space_no = ?", *intensity, *member->space_no);
    return http::ok({{"intensity", *intensity}});
}

http::Response list_personas(Context& context)
{
    // Reading asks for `agent_persona`, while put_persona asks for `agent_persona.write`, so the
    // two can be allowed separately.
    auto member = im::island_member(context.app.db(), context.params["spaceNo"], context.user_no, "agent_persona");
    if (!member)
        return http::fail(member.error());
    auto row = context.app.db().query_one("SELECT agent_persona FROM spaces WHERE space_no = ?", *member->space_no);
    json options = json::array();
    for (const auto& persona : k_personas)
        options.push_back({{"code", persona.code}, {"label", persona.label}, {"description", persona.description}});
    // `current` is the column as stored, so it is null while no personality has been chosen.
    return http::ok({{"current", (*row)["agent_persona"]}, {"options", options}});
}

/// The first personality needs no key; every change of an existing one must carry `Idempotency-Key` (the router
/// answers a repeated key with the first answer).
http::Response put_persona(Context& context)
{
    auto& db = context.app.db();
    auto member = im::island_member(db, context.params["spaceNo"], context.user_no, "agent_persona.write");
    if (!member)
        return http::fail(member.error());
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    auto persona = http::required_string(*body, "persona", 32);
    if (!persona)
        return http::fail(persona.error());
    // Checked before the update, so this route writes no code that list_personas could not
    // describe.
    if (!known_persona(*persona))
        return http::fail(400, "unknown persona");
    auto row = db.query_one("SELECT agent_persona FROM spaces WHERE space_no = ?", *member->space_no);
    // A null column is not a string, so the first choice passes without the header. Once "WARM" is
    // stored, sending "CALM" without a key answers 400, and so does sending "WARM" again, because
    // the new value is not compared with the old one.
    if ((*row)["agent_persona"].is_string() && context.request.header("Idempotency-Key").empty())
        return http::fail(400, "changing the persona needs an Idempotency-Key");
    db.exec("UPDATE spaces SET agent_persona = ? WHERE space_no = ?", *persona, *member->space_no);
    return http::ok({{"current", *persona}});
}

/// Every member has a private chat with the agent from joining on; asking for it answers that one.
http::Response direct_ai(Context& context)
{
    auto& db = context.app.db();
    auto member = im::island_member(db, context.params["spaceNo"], context.user_no, "direct_ai");
    if (!member)
        return http::fail(member.error());
    // Nothing is created here: the id is read from the caller's own membership row, so repeated
    // calls give the same conversation while that row is unchanged. The lookup relies on
    // island_member having confirmed the membership just before.
    auto row = db.query_one("SELECT direct_ai_conversation_id FROM space_members WHERE space_no = ? AND user_no = ?",
                            *member->space_no, context.user_no);
    return http::ok({{"conversationId", (*row)["direct_ai_conversation_id"]}});
}

http::Response leave(Context& context)
{
    auto member = im::island_member(context.app.db(), context.params["spaceNo"], context.user_no, "group_chat");
    if (!member)
        return http::fail(member.error());
    // Reached only after the membership check, so a caller who fails it gets that error and
    // nothing is changed. delete_friend uses the same call when the island is not kept.
    im::depart_island(context, *member->space_no, context.user_no);
    return http::ok();
}

/// `{keep}`: the friendship ends both ways; the caller's two-person island with them is archived (kept readable
/// under `includeArchived`) or left.
http::Response delete_friend(Context& context)
{
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    auto keep = http::optional_bool(*body, "keep");
    if (!keep)
        return http::fail(keep.error());
    auto& db = context.app.db();
    const std::string other = context.params["userNo"];
    // Either user may stand in the user_no column, so the pair is matched in both orders.
    db.exec("DELETE FROM friends WHERE (user_no = ? AND friend_user_no = ?) OR (user_no = ? AND friend_user_no = ?)",
            context.user_no, other, other, context.user_no);
    // m1 is the caller and m2 the friend. Only the caller's archived flag is tested, so an island
    // the friend archived is still found, while one the caller archived earlier is not and leads
    // to the 404 below. If the two share several PAIR islands, the first by space_no is taken.
    const auto island = db.query_one(
        "SELECT s.space_no FROM spaces s JOIN space_members m1 ON m1.space_no = s.space_no JOIN space_members m2 ON "
        "m2.space_no = s.space_no WHERE s.kind = 'PAIR' AND m1.user_no = ? AND m2.user_no = ? AND m1.archived = 0 "
        "ORDER BY s.space_no LIMIT 1",
        context.user_no, other);
    if (!island)
        return http::fail(404, "no island with that friend");
    const std::string space_no = (*island)["space_no"].get<std::string>();
    // A missing `keep` counts as false, which means leaving. Archiving sets the flag on the
    // caller's row alone: the friend's membership row is untouched, and space_cards skips the
    // island for the caller unless archived ones are asked for.
    if (keep->value_or(false))
        db.exec("UPDATE space_members SET archived = 1 WHERE space_no = ? AND user_no = ?", space_no, context.user_no);
    else
        im::depart_island(context, space_no, context.user_no);
    return http::ok();
}

void install(app::App&, app::Router& api, app::Router&)
{
    api.add("PATCH", "/api/im/groups/{conversationId}", Access::user, rename_group);
    api.add("GET", "/api/im/groups/{conversationId}/reply-intensity", Access::user, get_intensity);
    api.add("PUT", "/api/im/groups/{conversationId}/reply-intensity", Access::user, put_intensity);
    api.add("GET", "/api/spaces/{spaceNo}/agent/personas", Access::user, list_personas);
    api.add("PUT", "/api/spaces/{spaceNo}/agent/persona", Access::user, put_persona);
    api.add("POST", "/api/spaces/{spaceNo}/direct-ai", Access::user, direct_ai);
    api.add("POST", "/api/spaces/{spaceNo}/leave", Access::user, leave);
    api.add("POST", "/api/friend/{userNo}/delete", Access::user, delete_friend);
}

// install has internal linkage, so other files cannot name it; this macro is what hands it over.
LURQ_DEVSERVER_AREA("island-settings", install);

} // namespace
} // namespace lurq::devserver::spaces
