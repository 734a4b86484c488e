/*
 * Stores a message from a conversation's system participant and then queues an event about it for
 * the members, built from the stored row.
 */
#include "im/system_events.hpp"

#include "im/conversations.hpp"
#include "im/events.hpp"
#include "im/ids.hpp"
#include "im/messages.hpp"
#include "im/records.hpp"

namespace lurq::devserver::im
{

int64_t post_system_event(db::Database& db, app::Effects& effects, const std::string& conversation_id,
                          const std::string& event, const std::string& text, const std::string& origin, int64_t now_ms)
{
    NewMessage message;
    message.conversation_id = conversation_id;
    message.sender_participant_id = system_participant_id(conversation_id);
    message.type = "SYSTEM_EVENT";
    message.schema = "system.event.v1";
    message.payload = {{"event", event}, {"text", text}};
    message.preview = text;
    message.received_at = now_ms;
    // The message names this participant as its sender, so the row is put in place first. When it
    // already exists, OR IGNORE keeps it with its earlier joined_at.
    db.exec("INSERT OR IGNORE INTO participants (participant_id, conversation_id, participant_type, display_name, "
            "joined_at) VALUES (?, ?, 'SYSTEM', 'System', ?)",
            message.sender_participant_id, conversation_id, now_ms);
    const int64_t row = insert_message(db, message);
    // This has to follow the insert, because both the message id and the record in the event come
    // from the new row.
    push_outbox(effects, member_user_nos(db, conversation_id),
                outbox_event("MESSAGE_ACCEPTED", conversation_id, "MESSAGE", message_id(row),
                             {{"message", message_record(db, *load_message_row(db, row), origin)}}, now_ms));
    return row;
}

} // namespace lurq::devserver::im
