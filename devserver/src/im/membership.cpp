/*
 * Carries out a departure together with the notices about it. depart_island changes the rows
 * through leave_island, then queues an event for the users concerned and posts a system event to
 * the group.
 */
#include "im/membership.hpp"

#include "im/conversations.hpp"
#include "im/events.hpp"
#include "im/ids.hpp"
#include "im/system_events.hpp"

namespace lurq::devserver::im
{

std::string nickname_of(db::Database& db, const std::string& user_no)
{
    auto row = db.query_one("SELECT nickname FROM profiles WHERE user_no = ?", user_no);
    // A missing profile and a nickname that is not a string both fall back to the fixed word.
    return row && (*row)["nickname"].is_string() ? (*row)["nickname"].get<std::string>() : "Someone";
}

bool depart_island(app::Context& context, const std::string& space_no, const std::string& user_no)
{
    auto& db = context.app.db();
    const int64_t now = context.app.now_ms();
    const auto space = db.query_one("SELECT group_conversation_id FROM spaces WHERE space_no = ?", space_no);
    if (!space)
        return false;
    const std::string group = (*space)["group_conversation_id"].get<std::string>();
    // Stops before any notice goes out when there was no membership to end.
    if (!leave_island(db, space_no, user_no, now))
        return false;
    const nlohmann::json payload = {
        {"conversationId", group}, {"participantId", user_participant_id(group, user_no)}, {"userNo", user_no}};
    // Read after leave_island, so the list holds only those who remain and the departing user is
    // appended exactly once.
    auto told = member_user_nos(db, group);
    told.push_back(user_no);
    push_outbox(context.effects, told, outbox_event("PARTICIPANT_LEFT", group, "CONVERSATION", group, payload, now));
    post_system_event(db, context.effects, group, "member_left", nickname_of(db, user_no) + " left the island",
                      context.app.origin_of(http::Request{}), now);
    return true;
}

} // namespace lurq::devserver::im
