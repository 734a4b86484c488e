/*
 * Stores and describes the one-to-one conversation between a user and the service-wide agent.
 * Callers first obtain the conversation id, creating it if needed, then load the member and build
 * summaries or records from it. Adding a message and announcing it are separate steps: the insert
 * comes first, because the announcement reads the conversation's current last sequence. A
 * scheduled reply follows the same two steps later.
 */
#include "im/big_octopus.hpp"

#include <iterator>

#include "app/app.hpp"
#include "http/iso_time.hpp"
#include "http/request.hpp"
#include "im/ids.hpp"
#include "im/messages.hpp"
#include "im/payloads.hpp"
#include "im/records.hpp"

namespace lurq::devserver::im
{
namespace
{

using nlohmann::json;

const char* const k_replies[] = {
    "Hi! I'm right here. What's on your mind?",
    "Good to hear from you. Tell me more?",
    "I'll keep that in mind.",
    "That made me smile. Anything else today?",
};

// Participants who left are omitted. The two created with a conversation share one join time, so
// the participant id breaks the tie and keeps the order stable. A missing role reads as "MEMBER",
// while a missing display name stays null, as for the user's own row, which is inserted without
// one.
json participants_of(db::Database& db, const std::string& conversation_id)
{
    json out = json::array();
    for (const auto& row : db.query("SELECT participant_id, participant_type, role, display_name FROM participants "
                                    "WHERE conversation_id = ? AND left_at IS NULL ORDER BY joined_at, participant_id",
                                    conversation_id))
    {
        out.push_back({{"participantId", row["participant_id"]},
                       {"participantType", row["participant_type"]},
                       {"role", row["role"].is_null() ? json("MEMBER") : row["role"]},
                       {"displayName", row["display_name"].is_null() ? json(nullptr) : row["display_name"]}});
    }
    return out;
}

} // namespace

// Can be called before every operation: an existing conversation is returned unchanged, and
// `now_ms` matters only on creation.
std::string ensure_big_octopus(db::Database& db, const std::string& user_no, int64_t now_ms)
{
    if (auto found = db.query_one("SELECT conversation_id FROM conversations WHERE type = 'BIG_OCTOPUS' AND "
                                  "owner_user_no = ?",
                                  user_no))
        return (*found)["conversation_id"].get<std::string>();
    const std::string conversation_id = random_id("bo-");
    db.exec("INSERT INTO conversations (conversation_id, type, owner_user_no, title, created_at) VALUES (?, "
            "'BIG_OCTOPUS', ?, ?, ?)",
            conversation_id, user_no, k_big_octopus_name, now_ms);
    // Both participant ids are derived from the conversation id, so other code can work out the
    // agent's id without a lookup.
    db.exec("INSERT INTO participants (participant_id, conversation_id, participant_type, user_no, role, joined_at) "
            "VALUES (?, ?, 'NATURAL_USER', ?, 'OWNER', ?)",
            user_participant_id(conversation_id, user_no), conversation_id, user_no, now_ms);
    db.exec("INSERT INTO participants (participant_id, conversation_id, participant_type, role, display_name, "
            "joined_at) VALUES (?, ?, 'AI_AGENT', 'MEMBER', ?, ?)",
            agent_participant_id(conversation_id), conversation_id, k_big_octopus_name, now_ms);
    return conversation_id;
}

// Unread count, read mark and cleared mark belong to this member, so the summary is only right for
// the user the member was loaded for. It mixes the passed member with fresh queries; a member
// loaded before an insert would give an old high watermark beside a new preview.
json big_octopus_summary(db::Database& db, const Member& member)
{
    // Without a preview row, both the preview and its time are null rather than empty text or
    // zero.
    const auto last = last_preview_row(db, member);
    return {{"conversationId", member.conversation_id},
            {"conversationType", "BIG_OCTOPUS"},
            {"title", k_big_octopus_name},
            {"avatarKey", "big_octopus"},
            {"myParticipantId", member.participant_id},
            {"participants", participants_of(db, member.conversation_id)},
            {"unreadCount", unread_count(db, member)},
            {"lastReadSeq", member.read_seq},
            {"highWatermark", member.last_seq},
            {"clearedBeforeSeq", member.cleared_before_seq},
            {"lastMessagePreview", last ? (*last)["preview"] : json(nullptr)},
            {"lastMessageAt", last ? json(http::iso_utc((*last)["received_at"].get<int64_t>())) : json(nullptr)},
            {"notificationLevel", member.notify_level == "NONE" ? "NONE" : "ALL"},
            {"settingsVersion", member.notify_version}};
}

json big_octopus_record(db::Database& db, const json& row, const std::string& origin)
{
    json record = message_record(db, row, origin);
    // The sender is compared with the id derived from the row's own conversation, so the user's
    // own messages come out false. The row must carry both the sender and the conversation
    // columns.
    record["notificationEligible"] =
        row["sender_participant_id"].get<std::string>() == agent_participant_id(row["conversation_id"]);
    return record;
}

// The event carries no message text, only how far the conversation has got, so one push can cover
// many inserts. If the conversation is not found, the mark is sent as 0.
void push_big_octopus_changed(db::Database& db, app::Effects& effects, const std::string& conversation_id,
                              const std::string& user_no)
{
    const auto row = db.query_one("SELECT last_seq FROM conversations WHERE conversation_id = ?", conversation_id);
    effects.push({user_no}, "big_octopus.changed",
                 {{"conversationId", conversation_id}, {"highWatermark", row ? (*row)["last_seq"] : json(0)}});
}

// Sender user, endpoint and client message id are left unset, since no user device sent this.
// Nothing is pushed here, which lets a caller add many messages and announce them once.
int64_t insert_big_octopus_agent_message(db::Database& db, const std::string& conversation_id, const std::string& text,
                                         int64_t now_ms)
{
    NewMessage reply;
    reply.conversation_id = conversation_id;
    reply.sender_participant_id = agent_participant_id(conversation_id);
    reply.type = "TEXT";
    reply.schema = "text.v1";
    reply.payload = {{"text", text}};
    reply.preview = preview_of(reply.type, reply.payload);
    reply.received_at = now_ms;
    return insert_message(db, reply);
}

void schedule_big_octopus_reply(app::Effects& effects, const std::string& conversation_id, const std::string& user_no,
                                int64_t query_row)
{
    // The lambda copies the ids because it runs after this call has returned, and it pushes
    // through the effects given to it then.
    effects.schedule(k_big_octopus_reply_delay_ms,
                     [conversation_id, user_no, query_row](app::App& app, app::Effects& later)
                     {
                         auto& db = app.db();
                         // The reply depends only on the query's row: row 7 with four texts gives
                         // index 3, "That made me smile."
                         const std::string text = k_replies[query_row % int64_t(std::size(k_replies))];
                         insert_big_octopus_agent_message(db, conversation_id, text, app.now_ms());
                         push_big_octopus_changed(db, later, conversation_id, user_no);
                     });
}

} // namespace lurq::devserver::im
