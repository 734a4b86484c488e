/*
 * Turns a send body into a stored message in two steps. prepare_send checks the body and returns
 * an error or a PreparedSend without storing the message; accept_send inserts the row, builds the
 * record and queues the event. A caller can therefore check a whole batch before the first insert.
 * Both steps look for a repeat, since an earlier item of the same batch may have been stored in
 * between. For a pending image accept_send may also schedule mark_media_ready, which later puts
 * the address in place and announces it.
 */
#include "im/send.hpp"

#include <algorithm>
#include <cctype>

#include "app/app.hpp"
#include "http/params.hpp"
#include "im/events.hpp"
#include "im/ids.hpp"
#include "im/islands.hpp"
#include "im/messages.hpp"
#include "im/records.hpp"

namespace lurq::devserver::im
{
namespace
{

using nlohmann::json;

// Works byte by byte. The cast is needed because std::tolower is undefined for negative values,
// which bytes of UTF-8 text are where char is signed.
std::string lower(std::string text)
{
    for (auto& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Conversation, sender and client id form the key together: the same client id from another user
// or in another conversation is a new message.
std::optional<int64_t> stored_copy(db::Database& db, const Member& member, const std::string& client_message_id)
{
    auto row = db.query_one("SELECT id FROM messages WHERE conversation_id = ? AND sender_user_no = ? AND "
                            "client_message_id = ?",
                            member.conversation_id, member.user_no, client_message_id);
    return row ? std::optional<int64_t>((*row)["id"].get<int64_t>()) : std::nullopt;
}

bool endpoint_of(db::Database& db, const std::string& endpoint_id, const std::string& user_no)
{
    return db.query_one("SELECT 1 FROM endpoints WHERE endpoint_id = ? AND user_no = ?", endpoint_id, user_no)
        .has_value();
}

} // namespace

util::result<PreparedSend> prepare_send(db::Database& db, const ImSettings& settings, const std::string& user_no,
                                        const json& body, const std::string& origin, SendOptions options)
{
    // Batch items reach this point as arbitrary JSON, so the shape is checked before any field is
    // read.
    if (!body.is_object())
        return util::make_error("invalid_argument", "a send body is a JSON object");
    auto conversation_id = http::required_string(body, "conversationId", 128);
    if (!conversation_id)
        return conversation_id.error();
    auto member = require_member(db, *conversation_id, user_no);
    if (!member)
        return member.error();
    PreparedSend send;
    send.member = *member;

    auto endpoint = http::optional_string(body, "senderEndpointId", 128);
    if (!endpoint)
        return endpoint.error();
    // For a control send the field is still checked by optional_string above, but its value is
    // ignored and endpoint_id stays empty.
    if (!options.as_control)
    {
        if (!*endpoint || !endpoint_of(db, **endpoint, user_no))
            return util::make_error("invalid_argument",
                                    "senderEndpointId is not a registered endpoint of this user; register the "
                                    "endpoint again");
        send.endpoint_id = **endpoint;
    }
    auto participant = http::optional_string(body, "senderParticipantId", 256);
    if (!participant)
        return participant.error();
    // A given id must match in both modes; a missing one passes only for control sends.
    if (*participant ? **participant != member->participant_id : !options.as_control)
        return util::make_error("permission_denied", "senderParticipantId is not the caller's participant");
    auto client_id = http::optional_string(body, "clientMessageId", 128);
    if (!client_id)
        return client_id.error();
    // An empty id counts as missing. Kept as a key, it would make a user's second such send in a
    // conversation look like a repeat of the first.
    if (!*client_id || (*client_id)->empty())
    {
        if (!options.as_control)
            return util::make_error("invalid_argument", "clientMessageId is required");
        *client_id = random_id("control-");
    }
    send.client_message_id = **client_id;

    // The assignment is meant: the condition tests whether a row was found, not its number.
    // Returning here leaves content empty, and a retry still succeeds when its text would be
    // refused by now.
    if ((send.existing_row = stored_copy(db, *member, send.client_message_id)))
        return send;

    auto content = parse_content(body, origin);
    if (!content)
        return content.error();
    auto quoted = http::optional_string(body, "quotedMessageId", 64);
    if (!quoted)
        return quoted.error();
    std::vector<std::string> capabilities = content->capabilities;
    if (*quoted)
    {
        // A malformed id, a row this member cannot see and a system event all get the same error.
        const auto row = parse_message_id(**quoted);
        const auto quoted_row = row ? visible_row(db, *member, *row) : std::nullopt;
        if (!quoted_row || (*quoted_row)["message_type"] == "SYSTEM_EVENT")
            return util::make_error("invalid_argument", "quotedMessageId is not a message of this conversation");
        send.quoted_row = *row;
        // Added to what the content itself needs, so that check_island judges the message and its
        // quote in one call.
        capabilities.push_back("quote");
    }
    if (auto island = check_island(db, *member, capabilities, content->text); !island)
        return island.error();
    // Both sides are lowered and compared as substrings, so the word "Spam" also blocks
    // "antispammer". An empty word is skipped because find would report it in every text.
    const std::string text = lower(content->text);
    for (const auto& word : settings.risk_words)
    {
        if (!word.empty() && text.find(lower(word)) != std::string::npos)
            return util::make_error("invalid_argument", "IM_MESSAGE_RISK_BLOCKED");
    }
    // Moved last, because the checks above still read it.
    send.content = std::move(*content);
    return send;
}

Accepted accept_send(db::Database& db, app::Effects& effects, const ImSettings& settings, const PreparedSend& send,
                     const std::string& origin, int64_t now_ms)
{
    Accepted out;
    // Two batch items with one client id both leave prepare_send without existing_row; this second
    // lookup lets the later one find the row the earlier one just inserted.
    auto existing = send.existing_row ? send.existing_row : stored_copy(db, send.member, send.client_message_id);
    if (existing || !send.content)
    {
        // prepare_send leaves content empty only when it sets existing_row, so its results never
        // reach the 0. The record is built from the row as it stands now, so a repeat of a
        // recalled message shows the recall.
        out.row = existing.value_or(0);
        out.deduplicated = true;
        out.record = message_record(db, *load_message_row(db, out.row), origin);
        out.record["deduplicated"] = true;
        return out;
    }
    const Content& content = *send.content;
    NewMessage message;
    message.conversation_id = send.member.conversation_id;
    message.sender_participant_id = send.member.participant_id;
    message.sender_user_no = send.member.user_no;
    message.sender_endpoint_id = send.endpoint_id;
    message.client_message_id = send.client_message_id;
    message.type = content.type;
    message.schema = content.schema;
    message.payload = content.payload;
    message.ext = content.ext;
    message.preview = content.preview;
    message.quoted_message_id = send.quoted_row;
    message.received_at = now_ms;
    const bool pending = content.type == "IMAGE" && settings.media_pending;
    if (pending)
    {
        // The address is kept apart until the image is "ready"; records never show it before.
        json image = content.payload["image"];
        // Replaces the whole image object: only the fields named here survive, and absent optional
        // ones become null.
        json stateful = {{"mediaId", random_id("media-")},
                         {"state", "pending"},
                         {"mediaRevision", 0},
                         {"objectKey", image.value("objectKey", json())},
                         {"width", image.value("width", json())},
                         {"height", image.value("height", json())},
                         {"mime", image.value("mime", json())},
                         {"pendingUrl", image["url"]}};
        message.payload["image"] = stateful;
    }
    out.row = insert_message(db, message);
    // Read back from the database, so the record shows the row as stored, not the values passed
    // in.
    out.record = message_record(db, *load_message_row(db, out.row), origin);
    push_outbox(effects, member_user_nos(db, send.member.conversation_id),
                outbox_event("MESSAGE_ACCEPTED", send.member.conversation_id, "MESSAGE", message_id(out.row),
                             {{"message", out.record}}, now_ms));
    // Tests whether a delay is set, not its size: a delay of 0 is scheduled too.
    if (pending && settings.media_ready_delay_ms)
    {
        // The callback runs after this call has ended, so it captures the row number by value and
        // uses the app and effects handed to it.
        const int64_t row = out.row;
        effects.schedule(*settings.media_ready_delay_ms, [row](app::App& app, app::Effects& later)
                         { mark_media_ready(app.db(), later, row, app.now_ms()); });
    }
    return out;
}

// Reads the row afresh, since it may have changed while the timer ran: a recall sets the payload
// to NULL, which fails the string test. The "pending" test makes a second call return false, so
// the revision rises once, from 0 to 1.
bool mark_media_ready(db::Database& db, app::Effects& effects, int64_t row, int64_t now_ms)
{
    auto message = load_message_row(db, row);
    if (!message || (*message)["message_type"] != "IMAGE" || !(*message)["payload"].is_string())
        return false;
    // Without exceptions, broken JSON gives a discarded value, which fails the object test below.
    json payload = json::parse((*message)["payload"].get<std::string>(), nullptr, false);
    if (!payload.is_object() || !payload.contains("image") || payload["image"].value("state", "") != "pending")
        return false;
    json& image = payload["image"];
    image["state"] = "ready";
    image["mediaRevision"] = image.value("mediaRevision", 0) + 1;
    image["url"] = image["pendingUrl"];
    image.erase("pendingUrl");
    db.exec("UPDATE messages SET payload = ? WHERE id = ?", payload.dump(), row);
    const std::string conversation_id = (*message)["conversation_id"].get<std::string>();
    // The event names the media and its new revision but does not carry the address.
    push_outbox(
        effects, member_user_nos(db, conversation_id),
        outbox_event("MESSAGE_EDITED", conversation_id, "MESSAGE", message_id(row),
                     {{"messageId", message_id(row)},
                      {"conversationId", conversation_id},
                      {"conversationSeq", (*message)["seq"]},
                      {"mediaChanged", {{"mediaId", image["mediaId"]}, {"mediaRevision", image["mediaRevision"]}}}},
                     now_ms));
    return true;
}

} // namespace lurq::devserver::im
