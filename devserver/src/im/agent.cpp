/*
 * Plays the agent's side of a chat as delayed jobs. The space's mode and delay are read once, when
 * the user's message arrives, and decide which jobs are queued. Each job carries only the
 * conversation id and the query's row, looks at the database again when it runs, and pushes its
 * event to whoever is a member at that moment.
 */
#include "im/agent.hpp"

#include "app/app.hpp"
#include "im/events.hpp"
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
    "Got it! I'm keeping an eye on things here.",
    "That sounds lovely. Tell me more?",
    "Noted! I'll remember that for you.",
    "Ooh, good question. Let me think about it with you.",
    "Ha! You always make me smile.",
};

/// The agent is still there and the query still in the conversation (a reset or a removal may have come first).
bool still_there(db::Database& db, const std::string& conversation_id, int64_t query_row)
{
    // The join ties both conditions to one conversation: the agent's participant row must not have
    // left, and the message must still exist in that same conversation. If either is gone no row
    // comes back and the job ends silently.
    return db
        .query_one("SELECT 1 FROM participants p JOIN messages m ON m.conversation_id = p.conversation_id "
                   "WHERE p.participant_id = ? AND p.left_at IS NULL AND m.id = ?",
                   agent_participant_id(conversation_id), query_row)
        .has_value();
}

json event_payload(int64_t query_row)
{
    return {{"queryImMessageId", message_id(query_row)}};
}

} // namespace

void schedule_agent(db::Database& db, app::Effects& effects, const Member& member, int64_t query_row)
{
    // A conversation without a space has no agent settings to read, and other conversation types
    // get no answer from here.
    if (!member.space_no || (member.type != "GROUP" && member.type != "DIRECT_AI"))
        return;
    auto space = db.query_one("SELECT agent_mode, agent_delay_ms FROM spaces WHERE space_no = ?", *member.space_no);
    if (!space)
        return;
    const std::string mode = (*space)["agent_mode"].get<std::string>();
    const int64_t delay = (*space)["agent_delay_ms"].get<int64_t>();
    const std::string conversation_id = member.conversation_id;
    if (mode == "skip")
    {
        // The job outlives this call, so it captures copies and takes the app and the effects it
        // is handed when run; the `db` and `effects` references here must not be captured.
        effects.schedule(delay,
                         [conversation_id, query_row](app::App& app, app::Effects& later)
                         {
                             if (!still_there(app.db(), conversation_id, query_row))
                                 return;
                             push_outbox(later, member_user_nos(app.db(), conversation_id),
                                         outbox_event("ASSISTANT_REPLY_SKIPPED", conversation_id, "CONVERSATION",
                                                      conversation_id, event_payload(query_row), app.now_ms()));
                         });
        return;
    }
    // "off" ends here, as does any mode not known to this function.
    if (mode != "reply")
        return;
    // Integer division: a delay of 1501 starts the notice at 750, and a delay of 0 or 1 makes it
    // due at once.
    effects.schedule(delay / 2,
                     [conversation_id, query_row](app::App& app, app::Effects& later)
                     {
                         if (!still_there(app.db(), conversation_id, query_row))
                             return;
                         push_outbox(later, member_user_nos(app.db(), conversation_id),
                                     outbox_event("AGENT_REPLY_STARTED", conversation_id, "CONVERSATION",
                                                  conversation_id, event_payload(query_row), app.now_ms()));
                     });
    // This job checks again for itself, since the agent or the query may vanish between the two. A
    // started notice can therefore be left without a reply.
    effects.schedule(delay,
                     [conversation_id, query_row](app::App& app, app::Effects& later)
                     {
                         auto& db = app.db();
                         if (!still_there(db, conversation_id, query_row))
                             return;
                         NewMessage reply;
                         reply.conversation_id = conversation_id;
                         reply.sender_participant_id = agent_participant_id(conversation_id);
                         reply.type = "TEXT";
                         reply.schema = "text.v1";
                         // The row number picks the text, so the same row gives the same reply:
                         // row 12 with five texts gives index 2, the "Noted!" line.
                         reply.payload = {{"text", k_replies[query_row % int64_t(std::size(k_replies))]}};
                         reply.preview = preview_of(reply.type, reply.payload);
                         reply.received_at = app.now_ms();
                         const int64_t row = insert_message(db, reply);
                         // A job has no request of its own, so the origin is worked out from an
                         // empty one. The row was inserted just above, which is why the loaded
                         // result is used without a check.
                         const json record =
                             message_record(db, *load_message_row(db, row), app.origin_of(http::Request{}));
                         push_outbox(later, member_user_nos(db, conversation_id),
                                     outbox_event("MESSAGE_ACCEPTED", conversation_id, "MESSAGE", message_id(row),
                                                  {{"message", record}}, app.now_ms()));
                     });
}

} // namespace lurq::devserver::im
