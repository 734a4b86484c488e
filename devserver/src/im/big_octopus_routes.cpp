// The agent's own conversation: probe, pages, send with dedup, ack, read, clear and its versioned notification
// level, and a control that makes the agent speak (one message or a long history).
#include <algorithm>

#include "app/app.hpp"
#include "app/areas.hpp"
#include "http/params.hpp"
#include "im/big_octopus.hpp"
#include "im/ids.hpp"
#include "im/messages.hpp"
#include "im/payloads.hpp"
#include "im/records.hpp"

namespace lurq::devserver::im
{
namespace
{

using app::Access;
using app::Context;
using http::k_max_safe_integer;
using nlohmann::json;

// Both the largest page a client may ask for and the size used when it names none.
constexpr int64_t k_page_limit = 50;
constexpr size_t k_max_text = 4000;

// Each user route starts here. The conversation follows from the signed-in user, so no route takes
// a conversation id, and a first call to any of them creates the conversation. The member is a
// snapshot: its sequences and settings don't follow later writes unless the handler updates the
// fields itself.
util::result<Member> own_member(Context& context)
{
    const std::string id = ensure_big_octopus(context.app.db(), context.user_no, context.app.now_ms());
    return require_member(context.app.db(), id, context.user_no);
}

// A missing endpoint counts as not owned. The callers read the field as optional, but this check
// makes it required in effect, with this check's message instead of a missing-field one.
bool own_endpoint(Context& context, const std::optional<std::string>& endpoint)
{
    return endpoint && context.app.db().query_one("SELECT 1 FROM endpoints WHERE endpoint_id = ? AND user_no = ?",
                                                  *endpoint, context.user_no);
}

// The read mark goes out under two names with the same value. The acked value is a parameter
// because the member isn't its source: each caller chooses what to report.
json watermarks(const Member& member, int64_t acked)
{
    return {{"ackedSeq", acked},
            {"lastReadSeq", member.read_seq},
            {"readSeq", member.read_seq},
            {"clearedBeforeSeq", member.cleared_before_seq}};
}

json records(Context& context, const std::vector<json>& rows)
{
    json items = json::array();
    for (const auto& row : rows)
        items.push_back(big_octopus_record(context.app.db(), row, context.app.origin_of(context.request)));
    return items;
}

http::Response conversation(Context& context)
{
    auto member = own_member(context);
    if (!member)
        return http::fail(member.error());
    return http::ok(big_octopus_summary(context.app.db(), *member));
}

// Pages in one of three ways: forward from `afterSeq`, backward from `beforeSeq`, or the newest
// rows when neither is given. Reading never moves the read mark.
http::Response messages(Context& context)
{
    auto member = own_member(context);
    if (!member)
        return http::fail(member.error());
    // `afterSeq` may be 0, to start from the beginning; `beforeSeq` starts at 1.
    auto after = http::query_int(context.request, "afterSeq", 0, k_max_safe_integer);
    auto before = http::query_int(context.request, "beforeSeq", 1, k_max_safe_integer);
    auto limit = http::query_int(context.request, "limit", 1, k_page_limit);
    for (const auto* checked : {&after, &before, &limit})
    {
        // The outer star opens the pointer, and the test is whether parsing worked; an absent
        // parameter passes here as an empty optional.
        if (!*checked)
            return http::fail(checked->error());
    }
    if (*after && *before)
        return http::fail(400, "give afterSeq or beforeSeq, not both");
    auto& db = context.app.db();
    const int64_t count = limit->value_or(k_page_limit);
    // Presence decides, not the value, so `afterSeq=0` still means forward.
    const bool forward = after->has_value();
    const Page page = forward   ? page_after(db, *member, **after, count)
                      : *before ? page_before(db, *member, **before, count)
                                : newest_page(db, *member, count);
    // Both cursors stay null on an empty page, so a client polling forward has to keep the cursor
    // it already had.
    json next_before = nullptr;
    json next_after = nullptr;
    if (!page.rows.empty())
    {
        // The cursors take the first row as the oldest and the last as the newest, so pages must
        // be in rising order whichever way they were read. A backward page of 11 to 60 with more
        // before it gives 11 as the next `beforeSeq` and 60 as the next `afterSeq`. Going forward
        // there is no older cursor, and `hasMore` then speaks of newer rows.
        if (!forward && page.has_more)
            next_before = page.rows.front()["seq"];
        next_after = page.rows.back()["seq"];
    }
    return http::ok({{"items", records(context, page.rows)},
                     {"nextBeforeSeq", next_before},
                     {"nextAfterSeq", next_after},
                     {"hasMore", page.has_more},
                     {"highWatermark", member->last_seq},
                     {"clearedBeforeSeq", member->cleared_before_seq}});
}

// The order matters: input is checked first, then a repeat is looked for, and only a new message
// is stored, marked as read, announced and answered. An error or a repeat leaves the
// conversation's messages and marks as they were.
http::Response send(Context& context)
{
    auto member = own_member(context);
    if (!member)
        return http::fail(member.error());
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    auto client_id = http::required_string(*body, "clientMessageId", 128);
    auto endpoint = http::optional_string(*body, "senderEndpointId", 128);
    auto text = http::required_string(*body, "text", k_max_text);
    if (!client_id || !endpoint || !text)
        return http::fail(!client_id ? client_id.error() : !endpoint ? endpoint.error() : text.error());
    if (!own_endpoint(context, *endpoint))
        return http::fail(400, "senderEndpointId is not a registered endpoint of this user");
    // Only spaces, tabs and line breaks count as blank. Text that passes is stored as sent, with
    // its outer spaces kept.
    if (text->find_first_not_of(" \t\r\n") == std::string::npos)
        return http::fail(400, "text is blank");
    auto& db = context.app.db();
    // A client may retry after a lost answer with the same id and gets the stored message back,
    // with no second push or agent reply. The id alone decides: a retry with different text still
    // returns the first text. The search covers this user in this conversation, so other users'
    // ids can't collide with it.
    if (auto copy = db.query_one(std::string("SELECT ") + k_message_columns +
                                     " FROM messages m WHERE m.conversation_id = ? AND m.sender_user_no = ? AND "
                                     "m.client_message_id = ?",
                                 member->conversation_id, context.user_no, *client_id))
        return http::ok({{"message", big_octopus_record(db, *copy, context.app.origin_of(context.request))},
                         {"deduplicated", true}});
    NewMessage message;
    message.conversation_id = member->conversation_id;
    message.sender_participant_id = member->participant_id;
    message.sender_user_no = context.user_no;
    // The ownership check above has already failed for a missing endpoint, so a value is present
    // here.
    message.sender_endpoint_id = *endpoint;
    message.client_message_id = *client_id;
    message.type = "TEXT";
    message.schema = "text.v1";
    message.payload = {{"text", *text}};
    message.preview = preview_of(message.type, message.payload);
    message.received_at = context.app.now_ms();
    const int64_t row = insert_message(db, message);
    // The sender has read everything up to its own message.
    db.exec("UPDATE participants SET read_seq = (SELECT last_seq FROM conversations WHERE conversation_id = ?) "
            "WHERE participant_id = ?",
            member->conversation_id, member->participant_id);
    // This follows the insert so that the event carries the new last sequence.
    push_big_octopus_changed(db, context.effects, member->conversation_id, context.user_no);
    // The new row's number is handed on because it picks the agent's text.
    schedule_big_octopus_reply(context.effects, member->conversation_id, context.user_no, row);
    // The record is built from the row read back from the database, so it has the same form as the
    // one a repeat or a page returns.
    return http::ok(
        {{"message", big_octopus_record(db, *load_message_row(db, row), context.app.origin_of(context.request))},
         {"deduplicated", false}});
}

/// The sequence a watermark call names (`seq_field` of its body), capped at the newest message; the calling
/// endpoint must be one of the user's own.
util::result<int64_t> marked_seq(Context& context, const Member& member, const char* seq_field)
{
    // Shared by ack and read, which differ in the field name and in what they do with the result.
    // A failure comes back as an error for the caller to turn into a response.
    auto body = context.json_body();
    if (!body)
        return body.error();
    auto endpoint = http::optional_string(*body, "endpointId", 128);
    auto seq = http::required_int(*body, seq_field, 0, k_max_safe_integer);
    if (!endpoint || !seq)
        return !endpoint ? endpoint.error() : seq.error();
    if (!own_endpoint(context, *endpoint))
        return util::make_error("invalid_argument", "endpointId is not a registered endpoint of this user");
    // The cap keeps a client from marking messages that don't exist yet: with 40 as the newest, a
    // request for 55 gives 40. Without it, later messages up to 55 would already count as read
    // when they arrive.
    return std::min(*seq, member.last_seq);
}

// Checks and caps the sequence, then reports it back without writing it. The answer's read and
// cleared marks are the stored ones, so an ack doesn't mark anything as read.
http::Response ack(Context& context)
{
    auto member = own_member(context);
    if (!member)
        return http::fail(member.error());
    auto seq = marked_seq(context, *member, "ackedSeq");
    if (!seq)
        return http::fail(seq.error());
    return http::ok(watermarks(*member, *seq));
}

http::Response read(Context& context)
{
    auto member = own_member(context);
    if (!member)
        return http::fail(member.error());
    auto seq = marked_seq(context, *member, "readSeq");
    if (!seq)
        return http::fail(seq.error());
    // The mark only moves forward. With 30 stored, a late call for 25 keeps 30, so calls from two
    // devices may arrive in either order.
    member->read_seq = std::max(member->read_seq, *seq);
    context.app.db().exec("UPDATE participants SET read_seq = ? WHERE participant_id = ?", member->read_seq,
                          member->participant_id);
    return http::ok(watermarks(*member, member->read_seq));
}

// Clears for this participant only: no message row is deleted, just this member's own marks are
// moved.
http::Response clear(Context& context)
{
    auto member = own_member(context);
    if (!member)
        return http::fail(member.error());
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    auto endpoint = http::optional_string(*body, "operatorEndpointId", 128);
    if (!endpoint)
        return http::fail(endpoint.error());
    if (!own_endpoint(context, *endpoint))
        return http::fail(400, "operatorEndpointId is not a registered endpoint of this user");
    // The mark comes from the member loaded at the start of the call, not from the client, so the
    // caller can't choose how far to clear.
    member->cleared_before_seq = member->last_seq;
    // Cleared messages must not stay unread, so the read mark is raised along with the cleared
    // one.
    member->read_seq = std::max(member->read_seq, member->last_seq);
    context.app.db().exec("UPDATE participants SET cleared_before_seq = ?, read_seq = ? WHERE participant_id = ?",
                          member->cleared_before_seq, member->read_seq, member->participant_id);
    // No sequence was sent to acknowledge, so the new read mark is reported as the acked one.
    return http::ok(watermarks(*member, member->read_seq));
}

// Any stored level other than "NONE" is shown as "ALL", the same rule the summary uses.
json settings_json(const Member& member)
{
    return {{"conversationId", member.conversation_id},
            {"notificationSettings",
             {{"level", member.notify_level == "NONE" ? "NONE" : "ALL"}, {"version", member.notify_version}}}};
}

http::Response get_settings(Context& context)
{
    auto member = own_member(context);
    if (!member)
        return http::fail(member.error());
    return http::ok(settings_json(*member));
}

// The write goes through only if the client has seen the latest version, so two devices can't
// silently overwrite each other. Both may read version 3; the first write makes it 4, and the
// second, still expecting 3, gets a 409.
http::Response put_settings(Context& context)
{
    auto member = own_member(context);
    if (!member)
        return http::fail(member.error());
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    auto level = http::required_string(*body, "level", 16);
    auto expected = http::required_int(*body, "expectedVersion", 0, k_max_safe_integer);
    if (!level || !expected)
        return http::fail(!level ? level.error() : expected.error());
    if (*level != "ALL" && *level != "NONE")
        return http::fail(400, "level must be ALL or NONE");
    // The conflict answer carries the current settings, so the client can take the new version
    // from it and try again without another read.
    if (*expected != member->notify_version)
        return http::fail(409, "the settings changed meanwhile", settings_json(*member));
    member->notify_level = *level;
    // The version rises on each accepted write, even if the level is the same as before.
    member->notify_version += 1;
    context.app.db().exec("UPDATE participants SET notify_level = ?, notify_version = ? WHERE participant_id = ?",
                          member->notify_level, member->notify_version, member->participant_id);
    return http::ok(settings_json(*member));
}

/// POST /big-octopus/agent-messages {userNo, count = 1, text?}: the agent says something (count times), as if
/// it had spoken on its own; one "big_octopus.changed" follows.
http::Response control_agent_messages(Context& context)
{
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    auto user_no = http::required_string(*body, "userNo", 32);
    // An absent `count` means 1; a given one has to pass the range check.
    auto count = body->contains("count") ? http::required_int(*body, "count", 1, 5000) : util::result<int64_t>(1);
    auto text = http::optional_string(*body, "text", k_max_text);
    if (!user_no || !count || !text)
        return http::fail(!user_no ? user_no.error() : !count ? count.error() : text.error());
    auto& db = context.app.db();
    // Checked before the conversation is made, so an unknown user number doesn't leave a
    // conversation without a user behind.
    if (!db.query_one("SELECT 1 FROM users WHERE user_no = ?", *user_no))
        return http::fail(404, "no such user");
    const std::string id = ensure_big_octopus(db, *user_no, context.app.now_ms());
    for (int64_t i = 1; i <= *count; ++i)
    {
        // Numbers keep repeated messages apart. Without text, three messages read "Agent note 1"
        // to "Agent note 3"; with "Hi" they read "Hi 1" to "Hi 3", while a single "Hi" stays as
        // given.
        const std::string said = text->value_or("Agent note " + std::to_string(i));
        insert_big_octopus_agent_message(db, id, *count > 1 && *text ? said + " " + std::to_string(i) : said,
                                         context.app.now_ms());
    }
    // Pushed once after the loop, so even 5000 messages cause one event, carrying the final
    // sequence.
    push_big_octopus_changed(db, context.effects, id, *user_no);
    // The conversation was found or created above, so the row is used without a check.
    const auto row = db.query_one("SELECT last_seq FROM conversations WHERE conversation_id = ?", id);
    return http::ok({{"conversationId", id}, {"highWatermark", (*row)["last_seq"]}});
}

// The user routes go on the API router and require a signed-in user, whose number own_member()
// relies on. The control route is anonymous and takes the user number from its body instead.
void install(app::App&, app::Router& api, app::Router& control)
{
    const std::string base = "/api/im/big-octopus";
    api.add("POST", base + "/conversation", Access::user, conversation);
    api.add("GET", base + "/messages", Access::user, messages);
    api.add("POST", base + "/messages", Access::user, send);
    api.add("POST", base + "/ack", Access::user, ack);
    api.add("POST", base + "/read", Access::user, read);
    api.add("POST", base + "/clear-for-me", Access::user, clear);
    api.add("GET", base + "/notification-settings", Access::user, get_settings);
    api.add("PUT", base + "/notification-settings", Access::user, put_settings);
    control.add("POST", "/big-octopus/agent-messages", Access::anonymous, control_agent_messages);
}

LURQ_DEVSERVER_AREA("im-big-octopus", install);

} // namespace
} // namespace lurq::devserver::im
