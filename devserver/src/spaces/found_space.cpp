/*
 * Creates an island and puts its members in. found_space inserts the spaces row before admitting
 * anyone, then runs admit_member per listed user, which joins them and queues one event for each
 * conversation id im::join_island returns. The member list must not be empty, because its first
 * entry is stored as owner.
 */
#include "spaces/found_space.hpp"

#include <optional>

#include "im/conversations.hpp"
#include "im/events.hpp"

namespace lurq::devserver::spaces
{

void admit_member(db::Database& db, app::Effects& effects, const std::string& space_no, const std::string& user_no,
                  int64_t now_ms)
{
    const std::string group = "conv-group-" + space_no;
    for (const auto& conversation_id : im::join_island(db, space_no, user_no, now_ms))
    {
        // The group id is built here the same way as in found_space; if the two differed, the
        // group would be announced as DIRECT_AI.
        const std::string type = conversation_id == group ? "GROUP" : "DIRECT_AI";
        im::push_outbox(effects, {user_no},
                        im::outbox_event("CONVERSATION_CREATED", conversation_id, "CONVERSATION", conversation_id,
                                         {{"conversationId", conversation_id}, {"conversationType", type}}, now_ms));
    }
}

NewSpace found_space(db::Database& db, app::Effects& effects, const std::string& kind,
                     const std::optional<std::string>& title, const std::string& theme,
                     const std::vector<std::string>& members, int64_t now_ms)
{
    // The cast compares numbers, not text, where "999" would beat "1000". An empty table yields
    // 1000, so the first island is 1001.
    const auto last = db.query_one("SELECT COALESCE(MAX(CAST(space_no AS INTEGER)), 1000) AS n FROM spaces");
    NewSpace made;
    made.space_no = std::to_string((*last)["n"].get<int64_t>() + 1);
    made.conversation_id = "conv-group-" + made.space_no;
    db.exec("INSERT INTO spaces (space_no, kind, status, invite_code, group_conversation_id, title, theme, "
            "owner_user_no, agent_name, created_at) VALUES (?, ?, 'ACTIVE', ?, ?, ?, ?, ?, 'Octo', ?)",
            made.space_no, kind, "INV" + made.space_no, made.conversation_id, title,
            theme.empty() ? std::nullopt : std::optional<std::string>(theme), members.front(), now_ms);
    for (const auto& user_no : members)
        admit_member(db, effects, made.space_no, user_no, now_ms);
    return made;
}

} // namespace lurq::devserver::spaces
