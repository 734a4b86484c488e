#pragma once

#include <optional>
#include <string>

#include "db/database.hpp"

namespace lurq::devserver::friends
{

/// `viewer` blocked `target`.
bool has_blocked(db::Database& db, const std::string& viewer, const std::string& target);

bool are_friends(db::Database& db, const std::string& a, const std::string& b);

/// The group conversation of the two-person island two friends share, if any.
std::optional<std::string> pair_conversation(db::Database& db, const std::string& a, const std::string& b);

/// A pending request from `from` to `to` that has not expired.
std::optional<int64_t> pending_request(db::Database& db, const std::string& from, const std::string& to, int64_t now);

/// "SELF", "BLOCKED", "FRIENDS", "PENDING_SENT" or "NONE", as `viewer` sees `target`.
std::string friend_state(db::Database& db, const std::string& viewer, const std::string& target, int64_t now);

} // namespace lurq::devserver::friends
