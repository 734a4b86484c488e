// A member's own state in a conversation: read mark, delete and clear for me, hiding the AI chat, notification
// settings.
#include <set>

#include "app/app.hpp"
#include "app/areas.hpp"
#include "http/iso_time.hpp"
#include "http/params.hpp"
#include "im/conversations.hpp"
#include "im/events.hpp"
#include "im/ids.hpp"
#include "im/messages.hpp"

namespace lurq::devserver::im
{
namespace
{

using app::Access;
using app::Context;
using http::k_max_safe_integer;
using nlohmann::json;

// The error text in delete_for_me repeats this number; change both together.
constexpr size_t k_max_delete = 100;

// Works only on routes with {conversationId} in their path. delete_for_me gets the conversation
// from its body and calls require_member itself.
util::result<Member> member_of(Context& context)
{
    return require_member(context.app.db(), context.params["conversationId"], context.user_no);
}

/// Operations that change a member's state name one of the caller's endpoints.
util::result<void> check_operator(Context& context, const json& body, const char* field)
{
    // A field of the wrong form keeps its own error; a missing endpoint and one of another user
    // share the error below, which starts with the field's name so the client can tell which one
    // to correct.
    auto endpoint = http::optional_string(body, field, 128);
    if (!endpoint)
        return endpoint.error();
    if (!*endpoint || !context.app.db().query_one("SELECT 1 FROM endpoints WHERE endpoint_id = ? AND user_no = ?",
                                                  **endpoint, context.user_no))
        return util::make_error("invalid_argument", std::string(field) + " is not a registered endpoint of this user");
    return util::success();
}

// The read mark only moves forward. With read_seq 5 and last_seq 10, a readSeq of 50 stores 10, 8
// stores 8, and 3 keeps 5.
http::Response mark_read(Context& context)
{
    auto member = member_of(context);
    if (!member)
        return http::fail(member.error());
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    auto participant = http::required_string(*body, "participantId", 256);
    auto endpoint = http::optional_string(*body, "endpointId", 128);
    auto seq = http::required_int(*body, "readSeq", 0, k_max_safe_integer);
    if (!participant || !endpoint || !seq)
        return http::fail(!participant ? participant.error() : !endpoint ? endpoint.error() : seq.error());
    if (*participant != member->participant_id)
        return http::fail(403, "participantId is not the caller's participant");
    // Clamped to what exists: "read everything" must not also mark messages that arrive later as read.
    const int64_t read = std::max(member->read_seq, std::min(*seq, member->last_seq));
    context.app.db().exec("UPDATE participants SET read_seq = ? WHERE participant_id = ?", read,
                          member->participant_id);
    // Answers with the mark now in force, which can differ from the number the client sent.
    return http::ok({{"readSeq", read}});
}

// Hides messages from the caller alone: the message rows stay as they are, and an entry per user
// and message is added. Ids that do not apply are skipped without an error, so the client must
// read the answer to see which ones were taken.
http::Response delete_for_me(Context& context)
{
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    auto conversation_id = http::required_string(*body, "conversationId", 128);
    if (!conversation_id)
        return http::fail(conversation_id.error());
    auto& db = context.app.db();
    auto member = require_member(db, *conversation_id, context.user_no);
    if (!member)
        return http::fail(member.error());
    if (auto checked = check_operator(context, *body, "operatorEndpointId"); !checked)
        return http::fail(checked.error());
    const auto ids = body->find("messageIds");
    if (ids == body->end() || !ids->is_array() || ids->empty() || ids->size() > k_max_delete)
        return http::fail(400, "messageIds must list 1 to 100 ids");
    json deleted = json::array();
    // Holds row numbers rather than the texts sent, so an id listed twice is handled and reported
    // once.
    std::set<int64_t> seen;
    for (const auto& id : *ids)
    {
        if (!id.is_string())
            return http::fail(400, "messageIds must be texts");
        const auto row = parse_message_id(id.get<std::string>());
        // The order matters: the row is read only after parsing succeeded. Also skipped are
        // messages of another conversation and those at or below the member's cleared mark, which
        // are gone for this user already.
        if (!row || !seen.insert(*row).second ||
            !db.query_one("SELECT 1 FROM messages WHERE id = ? AND conversation_id = ? AND seq > ?", *row,
                          member->conversation_id, member->cleared_before_seq))
            continue;
        // OR IGNORE lets a message deleted earlier pass, and its id still goes into the answer, so
        // a retry is answered like the first call.
        db.exec("INSERT OR IGNORE INTO deleted_for_me (user_no, message_id) VALUES (?, ?)", context.user_no, *row);
        deleted.push_back(id);
    }
    // Goes to the caller's own sockets only, since nothing changed for the other members. When
    // every id was skipped there is nothing to announce.
    if (!deleted.empty())
        push_outbox(
            context.effects, {context.user_no},
            outbox_event(
                "MESSAGE_DELETED", member->conversation_id, "CONVERSATION", member->conversation_id,
                {{"kind", "DELETE_FOR_ME"}, {"conversationId", member->conversation_id}, {"messageIds", deleted}},
                context.app.now_ms()));
    return http::ok({{"deletedMessageIds", deleted}});
}

// Clearing moves one mark instead of touching messages: those with a seq up to the mark count as
// cleared, and later ones have a higher seq and stay visible. The cost is the same for any length
// of conversation.
http::Response clear_for_me(Context& context)
{
    auto member = member_of(context);
    if (!member)
        return http::fail(member.error());
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    if (auto checked = check_operator(context, *body, "operatorEndpointId"); !checked)
        return http::fail(checked.error());
    // The maximum keeps the mark from moving back: with a mark of 4 and last_seq 9 it becomes 9,
    // and clearing again without new messages leaves it there.
    const int64_t cleared = std::max(member->cleared_before_seq, member->last_seq);
    // The read mark is raised along with it, so that no cleared message lies above it as unread; a
    // higher one is kept.
    context.app.db().exec(
        "UPDATE participants SET cleared_before_seq = ?, read_seq = MAX(read_seq, ?) WHERE participant_id = ?", cleared,
        cleared, member->participant_id);
    // The mark alone describes the whole change, so unlike a delete the event lists no message
    // ids.
    push_outbox(
        context.effects, {context.user_no},
        outbox_event(
            "MESSAGE_DELETED", member->conversation_id, "CONVERSATION", member->conversation_id,
            {{"kind", "CLEAR_FOR_ME"}, {"conversationId", member->conversation_id}, {"clearedBeforeSeq", cleared}},
            context.app.now_ms()));
    return http::ok({{"clearedBeforeSeq", cleared}});
}

// Serves both the hide and the unhide route. Setting the value it already has succeeds again, and
// other conversation types are refused in both directions.
http::Response set_hidden(Context& context, bool hidden)
{
    auto member = member_of(context);
    if (!member)
        return http::fail(member.error());
    if (member->type != "DIRECT_AI")
        return http::fail(400, "only a private chat with the agent can be hidden");
    context.app.db().exec("UPDATE participants SET hidden = ? WHERE participant_id = ?", hidden,
                          member->participant_id);
    return http::ok();
}

// One shape for the read, the change, its refusals and the event, so a client can take over the
// settings from any of them in the same way.
json settings_answer(const Member& member)
{
    return {{"conversationId", member.conversation_id}, {"notificationSettings", notification_settings(member)}};
}

http::Response get_notification_settings(Context& context)
{
    auto member = member_of(context);
    if (!member)
        return http::fail(member.error());
    return http::ok(settings_answer(*member));
}

// Checks the form of the fields first, then the lock, the values and last the version. Nothing is
// written until all have passed.
http::Response put_notification_settings(Context& context)
{
    auto member = member_of(context);
    if (!member)
        return http::fail(member.error());
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    auto level = http::required_string(*body, "level", 16);
    auto mute_until = http::optional_string(*body, "muteUntil", 64);
    auto expected = http::optional_int(*body, "expectedVersion", 0, k_max_safe_integer);
    if (!level || !mute_until || !expected)
        return http::fail(!level ? level.error() : !mute_until ? mute_until.error() : expected.error());
    // The refusal carries the settings in force, so the client can put its display right without
    // another request.
    if (member->notify_locked)
        return http::fail(403, "these notification settings cannot be changed", settings_answer(*member));
    static const std::set<std::string> levels = {"ALL", "MENTION", "NONE"};
    if (!levels.count(*level))
        return http::fail(400, "level must be ALL, MENTION or NONE");
    // Parsed only as a check; the text is stored as it was sent. A body without muteUntil removes
    // an earlier mute.
    if (*mute_until && !http::parse_iso_utc(**mute_until))
        return http::fail(400, "muteUntil must be an ISO 8601 time with a zone");
    // A change based on an older version would overwrite one the user made elsewhere.
    if (*expected && **expected != member->notify_version)
        return http::fail(409, "the settings changed meanwhile", settings_answer(*member));
    // The loaded member is changed first, so the update and the answer use the same values without
    // a reload. If the stored version is 3, a change expecting 3 makes it 4, and a second one
    // still expecting 3 gets the 409. Without expectedVersion the later change wins.
    member->notify_level = *level;
    member->notify_mute_until = *mute_until;
    member->notify_version += 1;
    context.app.db().exec("UPDATE participants SET notify_level = ?, notify_mute_until = ?, notify_version = ? WHERE "
                          "participant_id = ?",
                          member->notify_level, member->notify_mute_until, member->notify_version,
                          member->participant_id);
    const json answer = settings_answer(*member);
    // Sent to the caller's own sockets with the same body as the answer, so the user's other
    // clients can follow the change.
    push_outbox(context.effects, {context.user_no},
                outbox_event("PARTICIPANT_NOTIFICATION_SETTINGS_UPDATED", member->conversation_id, "CONVERSATION",
                             member->conversation_id, answer, context.app.now_ms()));
    return http::ok(answer);
}

void install(app::App&, app::Router& api, app::Router&)
{
    const std::string conversation = "/api/im/conversations/{conversationId}";
    api.add("POST", conversation + "/read", Access::user, mark_read);
    api.add("POST", conversation + "/clear-for-me", Access::user, clear_for_me);
    // The lambdas fix the flag, because a handler receives nothing but the context.
    api.add("POST", conversation + "/hide", Access::user, [](Context& c) { return set_hidden(c, true); });
    api.add("POST", conversation + "/unhide", Access::user, [](Context& c) { return set_hidden(c, false); });
    api.add("GET", conversation + "/notification-settings", Access::user, get_notification_settings);
    api.add("PUT", conversation + "/notification-settings", Access::user, put_notification_settings);
    // The conversation is not part of this path, which is why the handler requires it in the body.
    api.add("POST", "/api/im/messages/delete-for-me", Access::user, delete_for_me);
}

LURQ_DEVSERVER_AREA("im-state", install);

} // namespace
} // namespace lurq::devserver::im
