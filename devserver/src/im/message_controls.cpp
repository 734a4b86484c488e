// Test controls of the messaging service: send or insert as anyone, bulk history, read marks, the service's
// switches (recall window, risk words, pending media, link lists, agent modes), edits, media turning ready, forgetting
// endpoints, and send faults.
#include "app/app.hpp"
#include "app/areas.hpp"
#include "control/faults.hpp"
#include "http/iso_time.hpp"
#include "http/params.hpp"
#include "im/agent.hpp"
#include "im/conversations.hpp"
#include "im/events.hpp"
#include "im/ids.hpp"
#include "im/messages.hpp"
#include "im/payloads.hpp"
#include "im/records.hpp"
#include "im/send.hpp"
#include "im/settings.hpp"

namespace lurq::devserver::im
{
namespace
{

using app::Access;
using app::Context;
using http::k_max_safe_integer;
using nlohmann::json;

/// `text` stands for a TEXT message with that text.
json with_text(json body)
{
    // An explicit payload wins and leaves the body unchanged. Otherwise {"text": "hi"} gains the
    // type TEXT, the schema text.v1 and the payload {"text": "hi"}; a type or schema that the
    // caller gave is kept.
    if (body.contains("text") && body["text"].is_string() && !body.contains("payload"))
    {
        body["messageType"] = body.value("messageType", "TEXT");
        body["payloadSchema"] = body.value("payloadSchema", "text.v1");
        body["payload"] = {{"text", body["text"]}};
    }
    return body;
}

// Sends in the name of the user in the body, through prepare_send and accept_send, so a refusal
// there comes back as this call's error. Use insert to write a message without those steps.
http::Response send_as(Context& context)
{
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    auto user = http::required_string(*body, "userNo", 32);
    if (!user)
        return http::fail(user.error());
    auto& db = context.app.db();
    const ImSettings settings = load_settings(db);
    // An empty request is passed, so the origin cannot depend on how this control call was
    // addressed.
    const std::string origin = context.app.origin_of(http::Request{});
    auto send = prepare_send(db, settings, *user, with_text(*body), origin, {true});
    if (!send)
        return http::fail(send.error());
    Accepted accepted = accept_send(db, context.effects, settings, *send, origin, context.app.now_ms());
    // A send recognised as a repeat must not set off the agent a second time.
    if (!accepted.deduplicated)
        schedule_agent(db, context.effects, send->member, accepted.row);
    return http::ok(accepted.record);
}

/// A sender of an inserted message: "ai", "system" or a user who is in the conversation.
util::result<std::pair<std::string, std::optional<std::string>>>
sender_of(db::Database& db, const std::string& conversation_id, const std::string& sender)
{
    // These two words are tested before user numbers. Such participants have no user number, so
    // the second half of the pair stays empty.
    if (sender == "ai" || sender == "system")
    {
        const std::string id =
            sender == "ai" ? agent_participant_id(conversation_id) : system_participant_id(conversation_id);
        // The id is worked out from the conversation id alone, which does not prove that the
        // participant exists.
        if (!db.query_one("SELECT 1 FROM participants WHERE participant_id = ?", id))
            return util::make_error("invalid_argument", "the conversation has no " + sender + " participant");
        return std::make_pair(id, std::optional<std::string>());
    }
    // Looks within this conversation only, so a user who exists but has not joined is refused.
    auto row = db.query_one("SELECT participant_id FROM participants WHERE conversation_id = ? AND user_no = ?",
                            conversation_id, sender);
    if (!row)
        return util::make_error("invalid_argument", "the sender is not in the conversation");
    return std::make_pair((*row)["participant_id"].get<std::string>(), std::optional<std::string>(sender));
}

// Chooses the time of an inserted message: now when the field is absent or null, a parsed ISO
// text, or a whole number of milliseconds. "1970-01-01T00:00:01Z" and 1000 mean the same moment.
util::result<int64_t> time_of(const json& body, int64_t now)
{
    const auto value = body.find("receivedAt");
    if (value == body.end() || value->is_null())
        return now;
    if (value->is_string())
    {
        if (auto ms = http::parse_iso_utc(value->get<std::string>()))
            return *ms;
        return util::make_error("invalid_argument", "receivedAt must be an ISO 8601 time with a zone");
    }
    return http::required_int(body, "receivedAt", 0, k_max_safe_integer);
}

// Writes a message straight into a conversation, with a chosen sender and time. It calls neither
// prepare_send nor accept_send and schedules no agent reply, so it suits building up a
// conversation's past.
http::Response insert(Context& context)
{
    auto parsed = context.json_body();
    if (!parsed)
        return http::fail(parsed.error());
    // Must run before the fields are read: messageType is required below, and a body with only
    // "text" gets it here.
    const json body = with_text(*parsed);
    auto conversation_id = http::required_string(body, "conversationId", 128);
    auto sender = http::required_string(body, "sender", 32);
    auto type = http::required_string(body, "messageType", 32);
    auto schema = http::optional_string(body, "payloadSchema", 64);
    auto silent = http::optional_bool(body, "silent");
    auto received = time_of(body, context.app.now_ms());
    // All fields are parsed first, then the first bad one in this order is reported. Nothing has
    // been written by then.
    if (!conversation_id || !sender || !type || !schema || !silent || !received)
        return http::fail(!conversation_id ? conversation_id.error()
                          : !sender        ? sender.error()
                          : !type          ? type.error()
                          : !schema        ? schema.error()
                          : !silent        ? silent.error()
                                           : received.error());
    auto& db = context.app.db();
    if (!db.query_one("SELECT 1 FROM conversations WHERE conversation_id = ?", *conversation_id))
        return http::fail(404, "no such conversation");
    auto from = sender_of(db, *conversation_id, *sender);
    if (!from)
        return http::fail(from.error());
    // A missing payload becomes an empty object; a payload of another type, null included, is
    // refused below.
    const json payload = body.value("payload", json::object());
    if (!payload.is_object())
        return http::fail(400, "payload must be an object");
    NewMessage message;
    message.conversation_id = *conversation_id;
    message.sender_participant_id = from->first;
    message.sender_user_no = from->second;
    // The caller gives no client message id, so each insertion gets a random one, and repeating
    // the call adds another message.
    message.client_message_id = random_id("inserted-");
    message.type = *type;
    message.schema = schema->value_or("");
    message.payload = payload;
    // A preview in the body is used only if it is a string; otherwise it is derived from type and
    // payload.
    message.preview =
        body.value("preview", json()).is_string() ? body["preview"].get<std::string>() : preview_of(*type, payload);
    message.received_at = *received;
    const int64_t row = insert_message(db, message);
    const std::string origin = context.app.origin_of(http::Request{});
    // Loaded back from the database, so the answer and the event show the message as stored.
    const json record = message_record(db, *load_message_row(db, row), origin);
    // With silent set, the row is written but no member is told; clients see it when they next
    // read the conversation.
    if (!silent->value_or(false))
        push_outbox(context.effects, member_user_nos(db, *conversation_id),
                    outbox_event("MESSAGE_ACCEPTED", *conversation_id, "MESSAGE", message_id(row),
                                 {{"message", record}}, context.app.now_ms()));
    return http::ok(record);
}

/// Many TEXT messages in one statement and one transaction, with no pushes: history for paging and benchmarks.
http::Response bulk_insert(Context& context)
{
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    auto conversation_id = http::required_string(*body, "conversationId", 128);
    // At least one message, as the query below produces its first row before it tests the count.
    auto count = http::required_int(*body, "count", 1, 200'000);
    auto sender = http::optional_string(*body, "sender", 32);
    auto text = http::optional_string(*body, "text", 1000);
    auto step = http::optional_int(*body, "stepMs", 0, 86'400'000);
    if (!conversation_id || !count || !sender || !text || !step)
        return http::fail(!conversation_id ? conversation_id.error()
                          : !count         ? count.error()
                          : !sender        ? sender.error()
                          : !text          ? text.error()
                                           : step.error());
    auto& db = context.app.db();
    auto conversation = db.query_one("SELECT last_seq FROM conversations WHERE conversation_id = ?", *conversation_id);
    if (!conversation)
        return http::fail(404, "no such conversation");
    // Without a sender the messages come from the agent, so the conversation must then have an
    // "ai" participant.
    auto from = sender_of(db, *conversation_id, sender->value_or("ai"));
    if (!from)
        return http::fail(from.error());
    // Numbering goes on after the last message: with last_seq 40 and a count of 3, the new ones
    // are 41, 42 and 43.
    const int64_t first = (*conversation)["last_seq"].get<int64_t>() + 1;
    const int64_t step_ms = step->value_or(1000);
    // Places the block just before now. With a count of 3 and steps of 1000 ms, the times are
    // 3000, 2000 and 1000 ms ago, so the newest lies one step back.
    const int64_t start = context.app.now_ms() - *count * step_ms;
    // The recursive part counts i from 0 to count - 1, and each i becomes one row with sequence
    // first + i and time start + i * step. The sequence also ends the text, as in "Message 41".
    // Parameters are bound by position, so text and first are passed twice, once for the payload
    // and once for the preview.
    db.exec("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
            "INSERT INTO messages (conversation_id, seq, sender_participant_id, sender_user_no, message_type, "
            "payload_schema, payload, preview, received_at) "
            "SELECT ?, ? + i, ?, ?, 'TEXT', 'text.v1', json_object('text', ? || ' ' || (? + i)), ? || ' ' || (? + i), "
            "? + i * ? FROM n",
            *count, *conversation_id, first, from->first, from->second, text->value_or("Message"), first,
            text->value_or("Message"), first, start, step_ms);
    // The insertion does not move the counter itself. Left behind, it would make the next bulk
    // insert start from sequence numbers already in use.
    db.exec("UPDATE conversations SET last_seq = ? WHERE conversation_id = ?", first + *count - 1, *conversation_id);
    return http::ok({{"firstSeq", first}, {"lastSeq", first + *count - 1}});
}

// Moves a member's read mark without that member's client. Only the database row changes; no event
// is pushed from here.
http::Response read_as(Context& context)
{
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    auto user = http::required_string(*body, "userNo", 32);
    auto conversation_id = http::required_string(*body, "conversationId", 128);
    auto seq = http::required_int(*body, "readSeq", 0, k_max_safe_integer);
    if (!user || !conversation_id || !seq)
        return http::fail(!user ? user.error() : !conversation_id ? conversation_id.error() : seq.error());
    auto member = require_member(context.app.db(), *conversation_id, *user);
    if (!member)
        return http::fail(member.error());
    // The mark cannot pass the last message or move back. With read_seq 5 and last_seq 10, a
    // request for 20 gives 10 and one for 3 gives 5.
    const int64_t read = std::max(member->read_seq, std::min(*seq, member->last_seq));
    context.app.db().exec("UPDATE participants SET read_seq = ? WHERE participant_id = ?", read,
                          member->participant_id);
    return http::ok({{"readSeq", read}});
}

// Absent and null both give an empty list, so a caller who must tell them apart has to look at the
// body too, as set_config does. One item that is not a string refuses the whole list.
util::result<std::vector<std::string>> texts(const json& body, const char* name)
{
    const auto it = body.find(name);
    std::vector<std::string> out;
    if (it == body.end() || it->is_null())
        return out;
    if (!it->is_array())
        return util::make_error("invalid_argument", std::string(name) + " must be a list of texts");
    for (const auto& item : *it)
    {
        if (!item.is_string())
            return util::make_error("invalid_argument", std::string(name) + " must be a list of texts");
        out.push_back(item.get<std::string>());
    }
    return out;
}

// Used for reading and for changing the settings, so both calls answer in the same form. An unset
// delay is shown as null.
json settings_json(const ImSettings& settings)
{
    return {{"recallWindowMs", settings.recall_window_ms},
            {"riskWords", settings.risk_words},
            {"mediaPending", settings.media_pending},
            {"mediaReadyDelayMs", settings.media_ready_delay_ms ? json(*settings.media_ready_delay_ms) : json(nullptr)},
            {"linkAllow", settings.link_allow},
            {"linkDeny", settings.link_deny},
            {"ossDeny", settings.oss_deny}};
}

http::Response get_config(Context& context)
{
    return http::ok(settings_json(load_settings(context.app.db())));
}

// Changes only the settings named in the body: it loads the current ones, lays the given fields
// over them and saves the result.
http::Response set_config(Context& context)
{
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    ImSettings settings = load_settings(context.app.db());
    auto window = http::optional_int(*body, "recallWindowMs", 0, k_max_safe_integer);
    auto words = texts(*body, "riskWords");
    auto pending = http::optional_bool(*body, "mediaPending");
    auto ready = http::optional_int(*body, "mediaReadyDelayMs", 0, 600'000);
    auto allow = texts(*body, "linkAllow");
    auto deny = texts(*body, "linkDeny");
    // Checked before any setting is touched, so one bad field leaves the stored settings as they
    // were.
    if (!window || !words || !pending || !ready || !allow || !deny)
        return http::fail(!window    ? window.error()
                          : !words   ? words.error()
                          : !pending ? pending.error()
                          : !ready   ? ready.error()
                          : !allow   ? allow.error()
                                     : deny.error());
    // The first star opens the parse result, the second the optional inside it; an empty optional
    // keeps the current value.
    if (*window)
        settings.recall_window_ms = **window;
    // Asks the body because texts returns an empty list for a missing key too. An explicit [] or
    // null clears the words, while leaving the key out keeps them. The link lists below follow the
    // same rule.
    if (body->contains("riskWords"))
        settings.risk_words = *words;
    if (*pending)
        settings.media_pending = **pending;
    // This setting may itself be empty, so an empty result cannot mean "unchanged"; the presence
    // of the key decides.
    if (body->contains("mediaReadyDelayMs"))
        settings.media_ready_delay_ms = *ready;
    if (body->contains("linkAllow"))
        settings.link_allow = *allow;
    if (body->contains("linkDeny"))
        settings.link_deny = *deny;
    save_settings(context.app.db(), settings);
    return http::ok(settings_json(settings));
}

// Sets how the agent of one space behaves, and optionally its delay. The change is stored in the
// space's row, so it covers the whole space, not one conversation.
http::Response set_agent(Context& context)
{
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    auto space = http::required_string(*body, "spaceNo", 32);
    auto mode = http::required_string(*body, "mode", 8);
    auto delay = http::optional_int(*body, "delayMs", 0, 600'000);
    if (!space || !mode || !delay)
        return http::fail(!space ? space.error() : !mode ? mode.error() : delay.error());
    // Checked here because the update below stores the text as given.
    if (*mode != "reply" && *mode != "skip" && *mode != "off")
        return http::fail(400, "mode must be reply, skip or off");
    // COALESCE keeps the stored delay when none is given: a space with 500 ms that gets only a new
    // mode stays at 500.
    const int64_t changed =
        context.app.db().exec("UPDATE spaces SET agent_mode = ?, agent_delay_ms = COALESCE(?, agent_delay_ms) WHERE "
                              "space_no = ?",
                              *mode, *delay, *space);
    // No row changed means that no space has this number.
    if (changed == 0)
        return http::fail(404, "no such island");
    // Read back so that the answer shows the delay in force, including one the caller did not
    // send.
    auto row = context.app.db().query_one("SELECT agent_mode, agent_delay_ms FROM spaces WHERE space_no = ?", *space);
    return http::ok({{"spaceNo", *space}, {"mode", (*row)["agent_mode"]}, {"delayMs", (*row)["agent_delay_ms"]}});
}

http::Response media_ready(Context& context)
{
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    auto id = http::required_string(*body, "messageId", 64);
    if (!id)
        return http::fail(id.error());
    const auto row = parse_message_id(*id);
    // The id is parsed before it is used, and a malformed one gets the same 404 as a message
    // without pending media.
    if (!row || !mark_media_ready(context.app.db(), context.effects, *row, context.app.now_ms()))
        return http::fail(404, "no pending image in that message");
    return http::ok();
}

/// A text message's body changes, as an edit made elsewhere would; the edit is announced with the changed message,
/// or (`withMessage` false, the default) by its id and sequence alone, which readers must read again.
http::Response edit_as(Context& context)
{
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    auto id = http::required_string(*body, "messageId", 64);
    auto text = http::required_string(*body, "text", 4000);
    if (!id || !text)
        return http::fail(!id ? id.error() : text.error());
    const bool with_message = body->value("withMessage", false);
    auto& db = context.app.db();
    const auto row = parse_message_id(*id);
    const auto message = row ? load_message_row(db, *row) : std::nullopt;
    // Only TEXT messages that have not been recalled can be edited; others are answered as if they
    // did not exist.
    if (!message || (*message)["message_type"] != "TEXT" || !(*message)["recalled_at"].is_null())
        return http::fail(404, "no text message with that id");
    const json payload = {{"text", *text}};
    const int64_t now_ms = context.app.now_ms();
    // The preview is derived from the same payload, so the two stay in step. The version goes up
    // by one with each edit, while the sequence stays the same.
    db.exec("UPDATE messages SET payload = ?, preview = ?, version = version + 1, edited_at = ? WHERE id = ?",
            payload.dump(), preview_of("TEXT", payload), now_ms, *row);
    const std::string conversation_id = (*message)["conversation_id"].get<std::string>();
    const std::string origin = context.app.origin_of(http::Request{});
    // Uses the row loaded before the update, which is sound as the update changes neither the
    // conversation nor the sequence.
    json notice = {{"messageId", *id}, {"conversationId", conversation_id}, {"conversationSeq", (*message)["seq"]}};
    // Loaded again because message still holds the old text and version.
    if (with_message)
        notice["message"] = message_record(db, *load_message_row(db, *row), origin);
    push_outbox(context.effects, member_user_nos(db, conversation_id),
                outbox_event("MESSAGE_EDITED", conversation_id, "MESSAGE", *id, notice, now_ms));
    return http::ok({{"messageId", *id}});
}

// Deletes endpoint rows, either a single one by its id or all those of a user. The answer gives
// the number removed; 0 is a success too.
http::Response forget_endpoint(Context& context)
{
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    auto endpoint = http::optional_string(*body, "endpointId", 128);
    auto user = http::optional_string(*body, "userNo", 32);
    if (!endpoint || !user)
        return http::fail(!endpoint ? endpoint.error() : user.error());
    // Without this check the user branch below would read an empty optional.
    if (!*endpoint && !*user)
        return http::fail(400, "give endpointId or userNo");
    // An endpointId takes precedence: when both are given, only that endpoint goes and userNo is
    // ignored.
    const int64_t removed = *endpoint ? context.app.db().exec("DELETE FROM endpoints WHERE endpoint_id = ?", **endpoint)
                                      : context.app.db().exec("DELETE FROM endpoints WHERE user_no = ?", **user);
    return http::ok({{"forgotten", removed}});
}

/// One message disappears for one member, as if they had deleted it on another device that has not told this one.
http::Response delete_for_me_as(Context& context)
{
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    auto user = http::required_string(*body, "userNo", 32);
    auto message_id = http::required_string(*body, "messageId", 64);
    if (!user || !message_id)
        return http::fail(!user ? user.error() : message_id.error());
    const auto row = parse_message_id(*message_id);
    // Confirms that the message exists, so a mistyped id gives a 404 instead of a mark for
    // nothing.
    if (!row || !context.app.db().query_one("SELECT 1 FROM messages WHERE id = ?", *row))
        return http::fail(404, "no such message");
    // The mark is separate from the message, which other members still see. Repeating the call is
    // harmless, as a mark already there is ignored.
    context.app.db().exec("INSERT OR IGNORE INTO deleted_for_me (user_no, message_id) VALUES (?, ?)", *user, *row);
    return http::ok();
}

/// The next N sends (single or batch) fail, wait or drop: a fault rule on both send paths.
http::Response send_faults(Context& context)
{
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    // Works on a copy of the body. Path and method are set afterwards and overwrite what the
    // caller sent, so the rule cannot reach beyond the send routes.
    json rule = *body;
    rule["path"] = "/api/im/messages/send*";
    rule["method"] = "POST";
    // Without a count the rule covers a single send, so a forgotten field does not break every
    // later one.
    if (!rule.contains("times"))
        rule["times"] = 1;
    auto parsed = control::parse_fault_rule(rule);
    if (!parsed)
        return http::fail(parsed.error());
    context.app.faults().add(*parsed);
    // Returns the rule as parsed, which shows the caller how the body was understood.
    return http::ok(control::to_json(*parsed));
}

// Only the control router gets routes. They need no signed-in user, since the handlers that act
// for someone take the user number from the body.
void install(app::App&, app::Router&, app::Router& control)
{
    control.add("POST", "/im/send", Access::anonymous, send_as);
    control.add("POST", "/im/insert", Access::anonymous, insert);
    control.add("POST", "/im/bulk-insert", Access::anonymous, bulk_insert);
    control.add("POST", "/im/read", Access::anonymous, read_as);
    control.add("POST", "/im/delete-for-me", Access::anonymous, delete_for_me_as);
    control.add("GET", "/im/config", Access::anonymous, get_config);
    control.add("POST", "/im/config", Access::anonymous, set_config);
    control.add("POST", "/im/agent", Access::anonymous, set_agent);
    control.add("POST", "/im/media-ready", Access::anonymous, media_ready);
    control.add("POST", "/im/edit", Access::anonymous, edit_as);
    control.add("POST", "/im/endpoints/forget", Access::anonymous, forget_endpoint);
    control.add("POST", "/im/send-faults", Access::anonymous, send_faults);
}

LURQ_DEVSERVER_AREA("im-controls", install);

} // namespace
} // namespace lurq::devserver::im
