/*
 * Keeps the stored state of conversations and the people in them, as rows of spaces,
 * space_members, conversations and participants. Joining an island creates its group conversation
 * on demand, adds the user there and sets up a private chat with the agent. Leaving marks
 * participant rows instead of deleting them, so a later join revives the same row and a membership
 * check can tell a former island member from a stranger. Reads go through require_member, which
 * turns a conversation and user pair into a Member snapshot, or through member_user_nos, which
 * lists the active users to notify.
 */
#include "im/conversations.hpp"

#include "im/ids.hpp"

namespace lurq::devserver::im
{
namespace
{

using nlohmann::json;

// Any value that is not a string, SQL NULL included, becomes nullopt, so nullable columns can be
// read without a type error.
std::optional<std::string> text_or_none(const json& value)
{
    return value.is_string() ? std::optional<std::string>(value.get<std::string>()) : std::nullopt;
}

void add_agent_and_system(db::Database& db, const std::string& conversation_id, const std::string& agent_name,
                          bool with_system, int64_t now_ms)
{
    // The row has no user_no, which keeps the agent out of member_user_nos. OR IGNORE matters
    // because join_island comes through here on each join.
    db.exec("INSERT OR IGNORE INTO participants (participant_id, conversation_id, participant_type, display_name, "
            "joined_at) VALUES (?, ?, 'AI_AGENT', ?, ?)",
            agent_participant_id(conversation_id), conversation_id, agent_name, now_ms);
    if (with_system)
        db.exec("INSERT OR IGNORE INTO participants (participant_id, conversation_id, participant_type, display_name, "
                "joined_at) VALUES (?, ?, 'SYSTEM', 'System', ?)",
                system_participant_id(conversation_id), conversation_id, now_ms);
}

/// Adds the user as a participant, or brings a participant who left back; true when the user was not active.
bool add_user(db::Database& db, const std::string& conversation_id, const std::string& user_no, const std::string& role,
              int64_t now_ms)
{
    // The lookup takes in participants who left, since their row has to be updated rather than
    // inserted a second time.
    auto existing = db.query_one("SELECT left_at FROM participants WHERE conversation_id = ? AND user_no = ?",
                                 conversation_id, user_no);
    if (!existing)
    {
        db.exec("INSERT INTO participants (participant_id, conversation_id, participant_type, user_no, role, "
                "joined_at) VALUES (?, ?, 'USER', ?, ?, ?)",
                user_participant_id(conversation_id, user_no), conversation_id, user_no, role, now_ms);
        return true;
    }
    // A user who is already active keeps their role, join time and read position. The role
    // argument counts only for a first insert: a returning user keeps the role stored earlier.
    if ((*existing)["left_at"].is_null())
        return false;
    // Coming back starts with what was said meanwhile read: only later messages count as unread.
    db.exec("UPDATE participants SET left_at = NULL, joined_at = ?, read_seq = (SELECT last_seq FROM conversations "
            "WHERE conversation_id = ?) WHERE conversation_id = ? AND user_no = ?",
            now_ms, conversation_id, conversation_id, user_no);
    return true;
}

} // namespace

util::result<Member> require_member(db::Database& db, const std::string& conversation_id, const std::string& user_no)
{
    // The inner join gives no row both for an unknown conversation and for a user who never took
    // part, so the two cases get the same answer.
    auto row = db.query_one(
        "SELECT c.type, c.space_no, c.last_seq, p.participant_id, p.left_at, p.read_seq, p.cleared_before_seq, "
        "p.hidden, p.notify_level, p.notify_mute_until, p.notify_version, p.notify_locked FROM conversations c "
        "JOIN participants p ON p.conversation_id = c.conversation_id AND p.user_no = ? "
        "WHERE c.conversation_id = ?",
        user_no, conversation_id);
    if (!row)
        return util::make_error("permission_denied", "not a member of this conversation");
    if (!(*row)["left_at"].is_null())
    {
        // A former participant is told about the removal only in an island conversation. Elsewhere
        // the answer is the one a stranger gets.
        if ((*row)["space_no"].is_string())
            return util::make_error("island_unsupported", "you are no longer a member of this island");
        return util::make_error("permission_denied", "not a member of this conversation");
    }
    // The values are copied out of the row, so a Member does not follow later writes; read it
    // again after changing read_seq or the notification columns.
    Member member;
    member.conversation_id = conversation_id;
    member.type = (*row)["type"].get<std::string>();
    member.space_no = text_or_none((*row)["space_no"]);
    member.user_no = user_no;
    member.participant_id = (*row)["participant_id"].get<std::string>();
    member.last_seq = (*row)["last_seq"].get<int64_t>();
    member.read_seq = (*row)["read_seq"].get<int64_t>();
    member.cleared_before_seq = (*row)["cleared_before_seq"].get<int64_t>();
    member.hidden = (*row)["hidden"].get<int64_t>() != 0;
    member.notify_level = (*row)["notify_level"].get<std::string>();
    member.notify_mute_until = text_or_none((*row)["notify_mute_until"]);
    member.notify_version = (*row)["notify_version"].get<int64_t>();
    member.notify_locked = (*row)["notify_locked"].get<int64_t>() != 0;
    return member;
}

std::vector<std::string> member_user_nos(db::Database& db, const std::string& conversation_id)
{
    std::vector<std::string> out;
    // Agent and system rows have a NULL user_no and departed users a left_at, so both drop out.
    // After leave_island the departing user is therefore missing here, and depart_island adds them
    // back by hand.
    for (const auto& row : db.query("SELECT user_no FROM participants WHERE conversation_id = ? AND user_no IS NOT "
                                    "NULL AND left_at IS NULL ORDER BY user_no",
                                    conversation_id))
        out.push_back(row["user_no"].get<std::string>());
    return out;
}

json notification_settings(const Member& member)
{
    // muteUntil is sent as an explicit null when no time is set, and canUpdate is the inverse of
    // the stored lock.
    return {{"level", member.notify_level},
            {"muteUntil", member.notify_mute_until ? json(*member.notify_mute_until) : json(nullptr)},
            {"version", member.notify_version},
            {"canUpdate", !member.notify_locked}};
}

void create_island_conversation(db::Database& db, const std::string& space_no, int64_t now_ms)
{
    auto space =
        db.query_one("SELECT group_conversation_id, title, agent_name FROM spaces WHERE space_no = ?", space_no);
    // An unknown island is left alone without an error.
    if (!space)
        return;
    const std::string conversation_id = (*space)["group_conversation_id"].get<std::string>();
    // With OR IGNORE, a repeated call keeps the existing row along with its title and creation
    // time.
    db.exec("INSERT OR IGNORE INTO conversations (conversation_id, type, space_no, title, created_at) "
            "VALUES (?, 'GROUP', ?, ?, ?)",
            conversation_id, space_no, text_or_none((*space)["title"]), now_ms);
    add_agent_and_system(db, conversation_id, text_or_none((*space)["agent_name"]).value_or("Octo"), true, now_ms);
}

std::vector<std::string> join_island(db::Database& db, const std::string& space_no, const std::string& user_no,
                                     int64_t now_ms)
{
    // Collects the group first and the private chat second, each only if the user was not active
    // in it. An empty result means an unknown island or a user who was already in both.
    std::vector<std::string> joined;
    auto space = db.query_one("SELECT group_conversation_id, owner_user_no, agent_name FROM spaces WHERE space_no = ?",
                              space_no);
    if (!space)
        return joined;
    // The group conversation has to exist before add_user, which reads its last_seq when a user
    // comes back.
    create_island_conversation(db, space_no, now_ms);
    // The id is derived from island and user, so a user who returns gets the same private chat:
    // island "7" and user "42" give "conv-ai-7-42".
    const std::string direct_ai = "conv-ai-" + space_no + "-" + user_no;
    // A member who is a user is known on the island by their user number: a chat's participants carry only the
    // person number, and pressing a member's avatar opens the profile of that number.
    db.exec("INSERT OR IGNORE INTO space_members (space_no, user_no, person_no, direct_ai_conversation_id, joined_at) "
            "VALUES (?, ?, ?, ?, ?)",
            space_no, user_no, user_no, direct_ai, now_ms);
    const std::string group = (*space)["group_conversation_id"].get<std::string>();
    const std::string role = (*space)["owner_user_no"] == user_no ? "OWNER" : "MEMBER";
    if (add_user(db, group, user_no, role, now_ms))
        joined.push_back(group);
    const int64_t created = db.exec("INSERT OR IGNORE INTO conversations (conversation_id, type, space_no, "
                                    "owner_user_no, title, created_at) VALUES (?, 'DIRECT_AI', ?, ?, ?, ?)",
                                    direct_ai, space_no, user_no, text_or_none((*space)["agent_name"]), now_ms);
    // The private chat gets the agent but no system participant.
    add_agent_and_system(db, direct_ai, text_or_none((*space)["agent_name"]).value_or("Octo"), false, now_ms);
    // add_user stands first because it must run even when the conversation was just created; as
    // the right operand it would be skipped once created > 0 held.
    if (add_user(db, direct_ai, user_no, "OWNER", now_ms) || created > 0)
        joined.push_back(direct_ai);
    return joined;
}

bool leave_island(db::Database& db, const std::string& space_no, const std::string& user_no, int64_t now_ms)
{
    // The number of deleted rows doubles as the membership test, so a second call returns false
    // and touches no participants.
    if (db.exec("DELETE FROM space_members WHERE space_no = ? AND user_no = ?", space_no, user_no) == 0)
        return false;
    // Covers the group and the private chat, as both carry the space_no. The left_at condition
    // preserves the time of an earlier departure.
    db.exec("UPDATE participants SET left_at = ? WHERE user_no = ? AND left_at IS NULL AND conversation_id IN "
            "(SELECT conversation_id FROM conversations WHERE space_no = ?)",
            now_ms, user_no, space_no);
    return true;
}

std::string create_conversation(db::Database& db, const std::string& type, const std::vector<std::string>& user_nos,
                                const std::optional<std::string>& title, int64_t now_ms)
{
    const std::string conversation_id = random_id("conv-");
    // space_no stays unset, which is what makes island_of and the island rules pass over this
    // conversation.
    db.exec("INSERT INTO conversations (conversation_id, type, title, created_at) VALUES (?, ?, ?, ?)", conversation_id,
            type, title, now_ms);
    // The first user listed becomes the owner. A repeated user is harmless: for u1, u2, u1 the
    // third call finds an active row and u1 stays OWNER.
    for (size_t i = 0; i < user_nos.size(); ++i)
        add_user(db, conversation_id, user_nos[i], i == 0 ? "OWNER" : "MEMBER", now_ms);
    db.exec("INSERT INTO participants (participant_id, conversation_id, participant_type, display_name, joined_at) "
            "VALUES (?, ?, 'SYSTEM', 'System', ?)",
            system_participant_id(conversation_id), conversation_id, now_ms);
    return conversation_id;
}

} // namespace lurq::devserver::im
