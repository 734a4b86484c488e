#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "db/database.hpp"
#include "util/result.hpp"

namespace lurq::devserver::im
{

/// A user's place in a conversation: the conversation and the user's own state in it.
struct Member
{
    std::string conversation_id;
    std::string type; // "GROUP", "DIRECT_AI", "DIRECT_USER", "FEEDBACK"
    std::optional<std::string> space_no;
    std::string user_no;
    std::string participant_id;
    int64_t last_seq = 0;
    int64_t read_seq = 0;
    int64_t cleared_before_seq = 0;
    bool hidden = false;
    std::string notify_level;
    std::optional<std::string> notify_mute_until;
    int64_t notify_version = 0;
    /// Settings this member sees but may not change (an older server or a policy that pins them).
    bool notify_locked = false;
};

/// The caller as an active member. Errors: "permission_denied" (HTTP 403, code 403) for a conversation the user
/// is not in (or that does not exist: the answer does not tell which); "island_unsupported" (403 with 43101) for
/// an island conversation the user was removed from.
util::result<Member> require_member(db::Database& db, const std::string& conversation_id, const std::string& user_no);

/// The users of the conversation's active participants: who hears of its messages.
std::vector<std::string> member_user_nos(db::Database& db, const std::string& conversation_id);

/// {level, muteUntil, version, canUpdate} of a member.
nlohmann::json notification_settings(const Member& member);

/// An island's group conversation with its agent and system participants.
void create_island_conversation(db::Database& db, const std::string& space_no, int64_t now_ms);

/// Makes the user a member of the island: its space_members row, a participant of the group conversation (again,
/// after a removal) and the private chat with the island's agent ("DIRECT_AI"). Returns the ids of the
/// conversations the user was not in before.
std::vector<std::string> join_island(db::Database& db, const std::string& space_no, const std::string& user_no,
                                     int64_t now_ms);

/// Takes the user out of the island: the space_members row goes and the user's participants in its
/// conversations are marked as left. False when the user was not a member.
bool leave_island(db::Database& db, const std::string& space_no, const std::string& user_no, int64_t now_ms);

/// A conversation outside any island ("DIRECT_USER", "FEEDBACK" or "GROUP") with these users; returns its id.
std::string create_conversation(db::Database& db, const std::string& type, const std::vector<std::string>& user_nos,
                                const std::optional<std::string>& title, int64_t now_ms);

} // namespace lurq::devserver::im
