// Reactions: the catalogue, adding and removing, the pictures of the image types and of random stickers.
#include "app/app.hpp"
#include "app/areas.hpp"
#include "http/params.hpp"
#include "im/conversations.hpp"
#include "im/events.hpp"
#include "im/fixtures.hpp"
#include "im/ids.hpp"
#include "im/islands.hpp"
#include "im/reaction_catalog.hpp"
#include "im/records.hpp"

namespace lurq::devserver::im
{
namespace
{

using app::Access;
using app::Context;
using nlohmann::json;

http::Response catalogue(Context& context)
{
    json types = json::array();
    for (const auto& type : reaction_types())
        types.push_back(reaction_type_json(type, context.app.origin_of(context.request)));
    return http::ok({{"enabled", true}, {"types", types}});
}

// Shared by the add and remove routes, so both pass the same checks. A reaction therefore can't be
// removed either once its message is recalled or its type has left the catalogue.
http::Response change(Context& context, bool add)
{
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    auto type_id = http::required_string(*body, "reactionTypeId", 64);
    if (!type_id)
        return http::fail(type_id.error());
    auto& db = context.app.db();
    // An id that does not parse and an id without a row give the same 404.
    const auto row_id = parse_message_id(context.params["messageId"]);
    auto row = row_id ? load_message_row(db, *row_id) : std::nullopt;
    if (!row)
        return http::fail(404, "no such message");
    // The conversation comes from the stored row, not from the request, so the message must be
    // loaded before membership can be checked.
    auto member = require_member(db, (*row)["conversation_id"].get<std::string>(), context.user_no);
    if (!member)
        return http::fail(member.error());
    if (!find_reaction_type(*type_id))
        return http::fail(400, "no such reaction type");
    // Messages up to and including cleared_before_seq are closed to this member: with 40 stored
    // there, seq 40 is refused and seq 41 is accepted.
    if ((*row)["message_type"] == "SYSTEM_EVENT" || terminal_status((*row)["status"].get<std::string>()) ||
        (*row)["seq"].get<int64_t>() <= member->cleared_before_seq)
        return http::fail(400, "this message takes no reactions");
    if (auto island = check_island(db, *member, {"message_reactions"}); !island)
        return http::fail(island.error());
    // Adding a reaction that conflicts with a stored one is ignored, and removing an absent one
    // deletes nothing. Both leave changed at 0, so a repeated request is not an error.
    const int64_t changed =
        add ? db.exec("INSERT OR IGNORE INTO reactions (message_id, reaction_type_id, participant_id, created_at) "
                      "VALUES (?, ?, ?, ?)",
                      *row_id, *type_id, member->participant_id, context.app.now_ms())
            : db.exec("DELETE FROM reactions WHERE message_id = ? AND reaction_type_id = ? AND participant_id = ?",
                      *row_id, *type_id, member->participant_id);
    // The version moves only with a real change, so a repeated request does not make clients think
    // the reactions differ.
    if (changed > 0)
        db.exec("UPDATE messages SET reaction_version = reaction_version + 1 WHERE id = ?", *row_id);
    // The row is loaded again because the one read above still holds the old reaction_version.
    const json record = message_record(db, *load_message_row(db, *row_id), context.app.origin_of(context.request));
    // The members, including the one who reacted, are told about a real change only. The event
    // carries the same record as the response.
    if (changed > 0)
        push_outbox(context.effects, member_user_nos(db, member->conversation_id),
                    outbox_event("MESSAGE_REACTIONS_UPDATED", member->conversation_id, "MESSAGE", message_id(*row_id),
                                 {{"message", record}}, context.app.now_ms()));
    // A request that changed nothing still succeeds and returns the current record, so the caller
    // can bring its view up to date.
    return http::ok({{"changed", changed > 0}, {"message", record}});
}

// Gives both picture routes the same 404 and cache header. The content type is taken from the file
// name, not from the bytes.
http::Response picture(std::optional<std::string> bytes, const std::string& file_name)
{
    if (!bytes)
        return http::fail(404, "no such picture");
    http::Response response;
    response.content_type = picture_type(file_name);
    response.body = std::move(*bytes);
    response.set_header("Cache-Control", "public, max-age=3600");
    return response;
}

http::Response reaction_picture(Context& context)
{
    return picture(reaction_art(context.params["file"]), context.params["file"]);
}

/// The random-sticker animations and stills the art generator drew, at the path clients build after their
/// content host.
http::Response random_sticker_picture(Context& context)
{
    const std::string path = context.params["kind"] + "/" + context.params["version"] + "/" + context.params["file"];
    return picture(read_art("lurq/meme/random/" + path), context.params["file"]);
}

void install(app::App&, app::Router& api, app::Router&)
{
    api.add("GET", "/api/im/reaction-types", Access::user, catalogue);
    // The two lambdas fix the direction, as the handlers otherwise receive nothing but the
    // context.
    api.add("POST", "/api/im/messages/{messageId}/reactions/add", Access::user,
            [](Context& c) { return change(c, true); });
    api.add("POST", "/api/im/messages/{messageId}/reactions/remove", Access::user,
            [](Context& c) { return change(c, false); });
    // The picture routes are open to anonymous requests, while the catalogue and the changes need
    // a user.
    api.add("GET", "/assets/reactions/{file}", Access::anonymous, reaction_picture);
    api.add("GET", "/lurq/meme/random/{kind}/{version}/{file}", Access::anonymous, random_sticker_picture);
}

LURQ_DEVSERVER_AREA("im-reactions", install);

} // namespace
} // namespace lurq::devserver::im
