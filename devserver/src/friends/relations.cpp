/*
 * Answers how two users stand to each other by reading the blocks, friends, spaces and
 * friend_requests tables. Nothing is written here, and the order of the two user arguments matters
 * in all but the shared conversation.
 */
#include "friends/relations.hpp"

namespace lurq::devserver::friends
{

bool has_blocked(db::Database& db, const std::string& viewer, const std::string& target)
{
    return db.query_one("SELECT 1 FROM blocks WHERE user_no = ? AND blocked_user_no = ?", viewer, target).has_value();
}

bool are_friends(db::Database& db, const std::string& a, const std::string& b)
{
    // Reads only the row held under `a`, so both directions agree only when both rows are stored.
    return db.query_one("SELECT 1 FROM friends WHERE user_no = ? AND friend_user_no = ?", a, b).has_value();
}

std::optional<std::string> pair_conversation(db::Database& db, const std::string& a, const std::string& b)
{
    // Joining the members twice requires both users in the same island; the lowest space_no wins
    // if several match.
    const auto row =
        db.query_one("SELECT s.group_conversation_id FROM spaces s JOIN space_members m1 ON m1.space_no = s.space_no "
                     "JOIN space_members m2 ON m2.space_no = s.space_no WHERE s.kind = 'PAIR' AND m1.user_no = ? "
                     "AND m2.user_no = ? ORDER BY s.space_no LIMIT 1",
                     a, b);
    return row ? std::optional<std::string>((*row)["group_conversation_id"].get<std::string>()) : std::nullopt;
}

std::optional<int64_t> pending_request(db::Database& db, const std::string& from, const std::string& to, int64_t now)
{
    // A request whose expires_at equals `now` has already lapsed, though its status still says
    // PENDING.
    const auto row = db.query_one("SELECT id FROM friend_requests WHERE from_user_no = ? AND to_user_no = ? AND "
                                  "status = 'PENDING' AND expires_at > ? ORDER BY id DESC LIMIT 1",
                                  from, to, now);
    return row ? std::optional<int64_t>((*row)["id"].get<int64_t>()) : std::nullopt;
}

std::string friend_state(db::Database& db, const std::string& viewer, const std::string& target, int64_t now)
{
    if (viewer == target)
        return "SELF";
    // Checked before friendship, so a blocked friend shows as BLOCKED. A request coming from
    // `target` gives NONE.
    if (has_blocked(db, viewer, target))
        return "BLOCKED";
    if (are_friends(db, viewer, target))
        return "FRIENDS";
    if (pending_request(db, viewer, target, now))
        return "PENDING_SENT";
    return "NONE";
}

} // namespace lurq::devserver::friends
