// Test controls of membership and islands: add or remove an island member, create a conversation, list a
// user's conversations, the cross-region switches of an island, and a user's notification switches.
#include <algorithm>

#include "app/app.hpp"
#include "app/areas.hpp"
#include "http/params.hpp"
#include "im/conversations.hpp"
#include "im/events.hpp"
#include "im/ids.hpp"
#include "im/membership.hpp"
#include "im/system_events.hpp"

namespace lurq::devserver::im
{
namespace
{

using app::Access;
using app::Context;
using http::k_max_safe_integer;
using nlohmann::json;

// Reads the target of a membership change from the body, as island number then user number, and
// checks that both exist. The handlers below rely on this: afterwards an empty or false result can
// only be about membership.
util::result<std::pair<std::string, std::string>> island_and_user(Context& context, const json& body)
{
    auto space = http::required_string(body, "spaceNo", 32);
    auto user = http::required_string(body, "userNo", 32);
    if (!space || !user)
        return !space ? space.error() : user.error();
    auto& db = context.app.db();
    if (!db.query_one("SELECT 1 FROM spaces WHERE space_no = ?", *space))
        return util::make_error("not_found", "no such island");
    if (!db.query_one("SELECT 1 FROM users WHERE user_no = ?", *user))
        return util::make_error("not_found", "no such user");
    return std::make_pair(*space, *user);
}

// Has the same fields as the PARTICIPANT_LEFT payload in depart_island, so clients can match a
// joining and a leaving participant by id.
json participant_event_payload(const std::string& conversation_id, const std::string& user_no)
{
    return {{"conversationId", conversation_id},
            {"participantId", user_participant_id(conversation_id, user_no)},
            {"userNo", user_no}};
}

http::Response add_member(Context& context)
{
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    auto target = island_and_user(context, *body);
    if (!target)
        return http::fail(target.error());
    const auto& [space_no, user_no] = *target;
    auto& db = context.app.db();
    const int64_t now = context.app.now_ms();
    // The island is known to exist here, so an empty list means that the user was already active
    // in both the group and the private chat.
    const auto joined = join_island(db, space_no, user_no, now);
    if (joined.empty())
        return http::fail(409, "the user is already a member");
    // The result is dereferenced without a test because island_and_user has already found this
    // island's row.
    const std::string group = (*db.query_one("SELECT group_conversation_id FROM spaces WHERE space_no = ?",
                                             space_no))["group_conversation_id"]
                                  .get<std::string>();
    for (const auto& conversation_id : joined)
    {
        // join_island returns no conversations but the group and the private chat, so whatever is
        // not the group is the private one.
        const std::string type = conversation_id == group ? "GROUP" : "DIRECT_AI";
        // Goes to the new member alone, once for each conversation, and also when they return to a
        // conversation they had left.
        push_outbox(context.effects, {user_no},
                    outbox_event("CONVERSATION_CREATED", conversation_id, "CONVERSATION", conversation_id,
                                 {{"conversationId", conversation_id}, {"conversationType", type}}, now));
    }
    // The group is missing from the list when the user was already active there and only the
    // private chat was new. The others then have nothing to be told.
    if (std::find(joined.begin(), joined.end(), group) != joined.end())
    {
        std::vector<std::string> others;
        for (const auto& other : member_user_nos(db, group))
        {
            // The new member is already in the group's list at this point and has been sent
            // CONVERSATION_CREATED, so they are left out here.
            if (other != user_no)
                others.push_back(other);
        }
        push_outbox(context.effects, others,
                    outbox_event("PARTICIPANT_ADDED", group, "CONVERSATION", group,
                                 participant_event_payload(group, user_no), now));
        // The origin is taken from an empty request, so it does not depend on the headers of the
        // control call.
        post_system_event(db, context.effects, group, "member_joined", nickname_of(db, user_no) + " joined the island",
                          context.app.origin_of(http::Request{}), now);
    }
    return http::ok({{"conversations", joined}});
}

http::Response remove_member(Context& context)
{
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    auto target = island_and_user(context, *body);
    if (!target)
        return http::fail(target.error());
    const auto& [space_no, user_no] = *target;
    // depart_island sends the notices itself, so nothing is queued here. The island was checked
    // above, which leaves a missing membership as the reason for false.
    if (!depart_island(context, space_no, user_no))
        return http::fail(404, "the user is not a member");
    return http::ok();
}

http::Response create(Context& context)
{
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    auto type = http::required_string(*body, "type", 16);
    auto title = http::optional_string(*body, "title", 200);
    // title is a result around an optional: it fails for a bad value, while an absent title is a
    // success that holds nothing.
    if (!type || !title)
        return http::fail(!type ? type.error() : title.error());
    // DIRECT_AI is refused because those chats belong to an island and are created by join_island.
    if (*type != "DIRECT_USER" && *type != "FEEDBACK" && *type != "GROUP")
        return http::fail(400, "type must be DIRECT_USER, FEEDBACK or GROUP");
    const auto list = body->find("userNos");
    if (list == body->end() || !list->is_array() || list->empty() || list->size() > 1000)
        return http::fail(400, "userNos must list 1 to 1000 users");
    std::vector<std::string> users;
    auto& db = context.app.db();
    // The whole list is checked before the first write, so a refused request leaves no half-filled
    // conversation.
    for (const auto& user : *list)
    {
        // The type test must come first, as get<std::string> throws on a value that is not a
        // string.
        if (!user.is_string() || !db.query_one("SELECT 1 FROM users WHERE user_no = ?", user.get<std::string>()))
            return http::fail(400, "userNos must name users");
        users.push_back(user.get<std::string>());
    }
    const int64_t now = context.app.now_ms();
    // The order of userNos matters: the first one becomes the owner.
    const std::string conversation_id = create_conversation(db, *type, users, *title, now);
    push_outbox(context.effects, users,
                outbox_event("CONVERSATION_CREATED", conversation_id, "CONVERSATION", conversation_id,
                             {{"conversationId", conversation_id}, {"conversationType", *type}}, now));
    return http::ok({{"conversationId", conversation_id}});
}

// Lists the conversations a user is or was in. Those they left stay in the list with "left" true,
// and a user without participant rows gets an empty array.
http::Response list(Context& context)
{
    const std::string user = context.request.query_value("userNo").value_or("");
    json out = json::array();
    // SQLite sorts NULL first, so conversations outside islands lead. The descending type puts an
    // island's GROUP before its DIRECT_AI chat.
    for (const auto& row : context.app.db().query(
             "SELECT c.conversation_id, c.type, c.space_no, c.last_seq, p.participant_id, p.read_seq, "
             "p.cleared_before_seq, p.hidden, p.left_at FROM participants p JOIN conversations c ON c.conversation_id "
             "= p.conversation_id WHERE p.user_no = ? ORDER BY c.space_no, c.type DESC, c.conversation_id",
             user))
        out.push_back({{"conversationId", row["conversation_id"]},
                       {"type", row["type"]},
                       {"spaceNo", row["space_no"]},
                       {"lastSeq", row["last_seq"]},
                       {"participantId", row["participant_id"]},
                       {"readSeq", row["read_seq"]},
                       {"clearedBeforeSeq", row["cleared_before_seq"]},
                       {"hidden", row["hidden"].get<int64_t>() != 0},
                       {"left", !row["left_at"].is_null()}});
    return http::ok(out);
}

// Changes only the switches named in the body and answers with the state of the island afterwards.
// check_island reads the same columns on each call, so a change applies from the next action on.
http::Response cross_region(Context& context)
{
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    auto space = http::required_string(*body, "spaceNo", 32);
    auto remote = http::optional_bool(*body, "remote");
    auto reachable = http::optional_bool(*body, "reachable");
    auto consent = http::optional_bool(*body, "consentRequired");
    auto version = http::optional_int(*body, "capabilitiesVersion", 0, k_max_safe_integer);
    // These results fail only for an invalid value; a switch that is absent passes and is treated
    // below as no change.
    if (!space || !remote || !reachable || !consent || !version)
        return http::fail(!space       ? space.error()
                          : !remote    ? remote.error()
                          : !reachable ? reachable.error()
                          : !consent   ? consent.error()
                                       : version.error());
    auto& db = context.app.db();
    if (!db.query_one("SELECT 1 FROM spaces WHERE space_no = ?", *space))
        return http::fail(404, "no such island");
    // Three cases differ: without the key the stored list stays, null removes it, and [] stores an
    // empty list. With remote off, null makes the island an ordinary one, while [] makes it a
    // listed island that allows nothing.
    if (auto list = body->find("capabilities"); list != body->end())
    {
        if (!list->is_null() && !list->is_array())
            return http::fail(400, "capabilities must be a list of names or null");
        // For null the loop runs over an empty array. Names are checked before the update, so a
        // bad entry changes nothing.
        for (const auto& name : list->is_array() ? *list : json::array())
        {
            if (!name.is_string())
                return http::fail(400, "capabilities must be a list of names or null");
        }
        // An empty optional is bound as SQL NULL, which island_of reads as having no list; a list
        // is stored as JSON text.
        db.exec("UPDATE spaces SET capabilities = ? WHERE space_no = ?",
                list->is_null() ? std::optional<std::string>() : std::optional<std::string>(list->dump()), *space);
    }
    // COALESCE keeps the old value where NULL is bound. Sending only {"remote": true} sets remote
    // to 1 and leaves the other three columns as they were. The double dereference goes through
    // the result first and the optional second.
    db.exec(
        "UPDATE spaces SET remote = COALESCE(?, remote), reachable = COALESCE(?, reachable), consent_required = "
        "COALESCE(?, consent_required), capabilities_version = COALESCE(?, capabilities_version) WHERE space_no = ?",
        *remote ? std::optional<int64_t>(**remote) : std::nullopt,
        *reachable ? std::optional<int64_t>(**reachable) : std::nullopt,
        *consent ? std::optional<int64_t>(**consent) : std::nullopt, *version, *space);
    // Read back so that the answer also shows the values this request did not touch.
    auto row = db.query_one("SELECT remote, reachable, consent_required, capabilities, capabilities_version FROM "
                            "spaces WHERE space_no = ?",
                            *space);
    return http::ok(
        {{"spaceNo", *space},
         {"remote", (*row)["remote"].get<int64_t>() != 0},
         {"reachable", (*row)["reachable"].get<int64_t>() != 0},
         {"consentRequired", (*row)["consent_required"].get<int64_t>() != 0},
         {"capabilities",
          (*row)["capabilities"].is_string() ? json::parse((*row)["capabilities"].get<std::string>()) : json(nullptr)},
         {"capabilitiesVersion", (*row)["capabilities_version"]}});
}

/// The switches of "/api/me/notification-settings" that a user would set on another device.
http::Response user_notifications(Context& context)
{
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    auto user = http::required_string(*body, "userNo", 32);
    auto messages = http::optional_bool(*body, "imMessageEnabled");
    auto mute_phone = http::optional_bool(*body, "desktopMutePhoneEnabled");
    if (!user || !messages || !mute_phone)
        return http::fail(!user ? user.error() : !messages ? messages.error() : mute_phone.error());
    auto& db = context.app.db();
    if (!db.query_one("SELECT 1 FROM users WHERE user_no = ?", *user))
        return http::fail(404, "no such user");
    // Starts from the stored object so that keys other than the two switches survive the write
    // below.
    json settings = json::object();
    if (auto row = db.query_one("SELECT settings FROM notification_settings WHERE user_no = ?", *user))
        settings = json::parse((*row)["settings"].get<std::string>(), nullptr, false);
    // Text that does not parse gives a discarded value instead of an exception, and that is
    // replaced by an empty object along with any other value that is not an object.
    if (!settings.is_object())
        settings = json::object();
    // Tests whether the switch was sent, not whether it is on: an explicit false is stored, and an
    // absent switch leaves the old setting alone.
    if (*messages)
        settings["imMessageEnabled"] = **messages;
    if (*mute_phone)
        settings["desktopMutePhoneEnabled"] = **mute_phone;
    // REPLACE rewrites the whole row, so the settings must already be merged at this point.
    db.exec("INSERT OR REPLACE INTO notification_settings (user_no, settings) VALUES (?, ?)", *user, settings.dump());
    return http::ok(settings);
}

// Adds routes to the control router only. They are open to anonymous callers, so the handlers take
// the user from userNo in the body or query, not from a session.
void install(app::App&, app::Router&, app::Router& control)
{
    control.add("POST", "/im/members/add", Access::anonymous, add_member);
    control.add("POST", "/im/members/remove", Access::anonymous, remove_member);
    control.add("POST", "/im/conversations", Access::anonymous, create);
    control.add("GET", "/im/conversations", Access::anonymous, list);
    control.add("POST", "/spaces/cross-region", Access::anonymous, cross_region);
    control.add("POST", "/me/notification-settings", Access::anonymous, user_notifications);
}

LURQ_DEVSERVER_AREA("im-membership", install);

} // namespace
} // namespace lurq::devserver::im
