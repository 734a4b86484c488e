// Sending: endpoint registration, send, sendBatch and recall.
#include <map>
#include <set>

#include "app/app.hpp"
#include "app/areas.hpp"
#include "http/iso_time.hpp"
#include "http/params.hpp"
#include "im/agent.hpp"
#include "im/events.hpp"
#include "im/ids.hpp"
#include "im/islands.hpp"
#include "im/records.hpp"
#include "im/send.hpp"

namespace lurq::devserver::im
{
namespace
{

using app::Access;
using app::Context;
using nlohmann::json;

// The error text in send_batch repeats this number; change both together.
constexpr size_t k_max_batch = 50;

// An endpoint is identified by user and installId. Calling again from the same install keeps its
// endpointId, so ids a client already holds stay valid, while another user on the same install
// gets a separate one.
http::Response upsert_endpoint(Context& context)
{
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    auto client_type = http::required_string(*body, "clientType", 16);
    auto install_id = http::required_string(*body, "installId", 128);
    auto fingerprint = http::optional_string(*body, "deviceFingerprint", 256);
    // All three fields are read before any is judged; the error reported is that of the first bad
    // one in this order.
    if (!client_type || !install_id || !fingerprint)
        return http::fail(!client_type ? client_type.error() : !install_id ? install_id.error() : fingerprint.error());
    if (client_type->empty() || install_id->empty())
        return http::fail(400, "clientType and installId must not be empty");
    auto& db = context.app.db();
    const int64_t now = context.app.now_ms();
    auto existing = db.query_one("SELECT endpoint_id FROM endpoints WHERE user_no = ? AND install_id = ?",
                                 context.user_no, *install_id);
    std::string endpoint_id;
    if (existing)
    {
        endpoint_id = (*existing)["endpoint_id"].get<std::string>();
        // The fingerprint is replaced even when the body has none; created_at keeps the time of
        // the first registration.
        db.exec("UPDATE endpoints SET client_type = ?, device_fingerprint = ?, updated_at = ? WHERE endpoint_id = ?",
                *client_type, *fingerprint, now, endpoint_id);
    }
    else
    {
        endpoint_id = random_id("ep-");
        db.exec("INSERT INTO endpoints (endpoint_id, user_no, install_id, client_type, device_fingerprint, created_at, "
                "updated_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
                endpoint_id, context.user_no, *install_id, *client_type, *fingerprint, now, now);
    }
    return http::ok({{"endpointId", endpoint_id}, {"status", "ACTIVE"}, {"serverTime", http::iso_utc(now)}});
}

/// Checks every item first, then stores them in order with consecutive sequence numbers; the agent answers the
/// last new message of each conversation once.
http::Response send_all(Context& context, const json& items, bool single)
{
    auto& db = context.app.db();
    // Loaded once, so every item of a batch is judged by the same settings.
    const ImSettings settings = load_settings(db);
    const std::string origin = context.app.origin_of(context.request);
    std::vector<PreparedSend> prepared;
    for (const auto& item : items)
    {
        auto send = prepare_send(db, settings, context.user_no, item, origin);
        // No accept_send has run yet, so one bad item refuses the whole batch with no message
        // stored.
        if (!send)
            return http::fail(send.error());
        prepared.push_back(std::move(*send));
    }
    json records = json::array();
    // Holds pointers into prepared, which must not grow or move its elements from here on.
    std::map<std::string, std::pair<const Member*, int64_t>> last_new;
    for (const auto& send : prepared)
    {
        Accepted accepted = accept_send(db, context.effects, settings, send, origin, context.app.now_ms());
        // Later items overwrite earlier ones: with new messages A1, A2 and B1 in conversations A
        // and B, the entries left are A2 and B1. Repeats are left out, so resending a finished
        // batch does not call the agent again.
        if (!accepted.deduplicated)
            last_new[send.member.conversation_id] = {&send.member, accepted.row};
        records.push_back(std::move(accepted.record));
    }
    for (const auto& [_, last] : last_new)
        schedule_agent(db, context.effects, *last.first, last.second);
    // The single form takes records[0], so items must not be empty; send passes exactly one and
    // send_batch refuses an empty list.
    return http::ok(single ? records[0] : records);
}

http::Response send(Context& context)
{
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    // Wrapping the body lets one message take the same path as a batch; the flag unwraps the
    // answer to a bare record.
    return send_all(context, json::array({*body}), true);
}

http::Response send_batch(Context& context)
{
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    // find gives end() for JSON that is not an object, so such a body is answered like one without
    // the list.
    const auto messages = body->find("messages");
    if (messages == body->end() || !messages->is_array() || messages->empty())
        return http::fail(400, "messages must be a non-empty list");
    if (messages->size() > k_max_batch)
        return http::fail(400, "at most 50 messages per batch");
    return send_all(context, *messages, false);
}

// The checks go from access to state: the message exists, the caller is a member, owns the
// endpoint and sent the message. Only then is the status looked at, so others learn nothing of it
// from the answer.
http::Response recall(Context& context)
{
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    auto& db = context.app.db();
    // A malformed id and an unknown one both end in the 404 below.
    const auto row_id = parse_message_id(context.params["messageId"]);
    auto row = row_id ? load_message_row(db, *row_id) : std::nullopt;
    if (!row)
        return http::fail(404, "no such message");
    // The conversation comes from the stored row, so the body cannot name a different one.
    auto member = require_member(db, (*row)["conversation_id"].get<std::string>(), context.user_no);
    if (!member)
        return http::fail(member.error());
    auto endpoint = http::optional_string(*body, "operatorEndpointId", 128);
    if (!endpoint)
        return http::fail(endpoint.error());
    if (!*endpoint ||
        !db.query_one("SELECT 1 FROM endpoints WHERE endpoint_id = ? AND user_no = ?", **endpoint, context.user_no))
        return http::fail(400, "operatorEndpointId is not a registered endpoint of this user");
    if ((*row)["sender_participant_id"] != member->participant_id)
        return http::fail(403, "only the sender can recall a message");
    const std::string origin = context.app.origin_of(context.request);
    const std::string status = (*row)["status"].get<std::string>();
    // Answered before the type, island and time checks: repeating a recall succeeds even after the
    // window has closed, and changes and announces nothing.
    if (status == "RECALLED")
        return http::ok(message_record(db, *row, origin));
    static const std::set<std::string> recallable = {"TEXT", "IMAGE", "VIDEO", "VOICE", "STICKER", "CARD"};
    // "RECALLED" was answered above, so terminal_status here stops the other final states. Types
    // outside the list, such as "SYSTEM_EVENT", are refused as well.
    if (terminal_status(status) || !recallable.count((*row)["message_type"].get<std::string>()))
        return http::fail(400, "this message cannot be recalled");
    if (auto island = check_island(db, *member, {"recall"}); !island)
        return http::fail(island.error());
    const int64_t now = context.app.now_ms();
    // The limit itself still passes. With a window of 120000, a message received at 1000000 can be
    // recalled at 1120000 but not at 1120001.
    if (now - (*row)["received_at"].get<int64_t>() > load_settings(db).recall_window_ms)
        return http::fail(util::make_error("recall_window_passed", "the time to recall this message has passed"));
    // The content is removed, not just hidden. The NULL payload also makes a mark_media_ready that
    // is still scheduled for this message do nothing.
    db.exec("UPDATE messages SET status = 'RECALLED', version = version + 1, payload = NULL, preview = NULL, "
            "recalled_at = ? WHERE id = ?",
            now, *row_id);
    // row still holds the state before the update, so the record needs a fresh load to show the
    // new status and version.
    const json record = message_record(db, *load_message_row(db, *row_id), origin);
    push_outbox(context.effects, member_user_nos(db, member->conversation_id),
                outbox_event("MESSAGE_RECALLED", member->conversation_id, "MESSAGE", message_id(*row_id),
                             {{"message", record},
                              {"conversationId", member->conversation_id},
                              {"messageId", message_id(*row_id)},
                              {"conversationSeq", record["conversationSeq"]},
                              {"currentVersion", record["currentVersion"]}},
                             now));
    return http::ok(record);
}

void install(app::App&, app::Router& api, app::Router&)
{
    // Every handler here relies on context.user_no, hence Access::user on all four routes.
    api.add("POST", "/api/im/endpoints/upsert", Access::user, upsert_endpoint);
    api.add("POST", "/api/im/messages/send", Access::user, send);
    api.add("POST", "/api/im/messages/sendBatch", Access::user, send_batch);
    api.add("POST", "/api/im/messages/{messageId}/recall", Access::user, recall);
}

LURQ_DEVSERVER_AREA("im-send", install);

} // namespace
} // namespace lurq::devserver::im
