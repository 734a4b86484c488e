/*
 * Builds the participant list of a conversation with one query and wraps it with the caller's own
 * participant id. Left joins add space, profile and membership data, so a participant lacking any
 * of these still appears, with nulls where no fallback exists. Names fall back from the
 * participant row to the island profile and then the general profile.
 */
#include "im/participants.hpp"

namespace lurq::devserver::im
{

nlohmann::json participants_json(db::Database& db, const std::string& conversation_id,
                                 const std::string& my_participant_id)
{
    // Starts as an array so that a conversation with no active participants yields [] rather than
    // null.
    nlohmann::json list = nlohmann::json::array();
    for (const auto& row :
         db.query("SELECT p.participant_id, p.participant_type, p.role, "
                  "COALESCE(p.display_name, ip.nickname, pr.nickname) AS name, "
                  "CASE WHEN p.participant_type = 'AI_AGENT' THEN s.agent_avatar ELSE COALESCE(ip.avatar, pr.avatar) "
                  "END AS avatar, pr.avatar_frame, sm.person_no FROM participants p "
                  "JOIN conversations c ON c.conversation_id = p.conversation_id "
                  "LEFT JOIN spaces s ON s.space_no = c.space_no "
                  "LEFT JOIN profiles pr ON pr.user_no = p.user_no "
                  "LEFT JOIN island_profiles ip ON ip.space_no = c.space_no AND ip.user_no = p.user_no "
                  "LEFT JOIN space_members sm ON sm.space_no = c.space_no AND sm.user_no = p.user_no "
                  "WHERE p.conversation_id = ? AND p.left_at IS NULL ORDER BY p.joined_at, p.participant_id",
                  conversation_id))
        list.push_back({{"participantId", row["participant_id"]},
                        {"participantType", row["participant_type"]},
                        {"role", row["role"]},
                        {"displayName", row["name"]},
                        {"personNo", row["person_no"]},
                        {"avatar", row["avatar"]},
                        {"avatarFrame", row["avatar_frame"]}});
    // The id is passed through as given, without checking that it occurs in the list.
    return {{"myParticipantId", my_participant_id}, {"participants", list}};
}

} // namespace lurq::devserver::im
