#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "db/database.hpp"

namespace lurq::devserver::me
{

/// The signed-in user's own profile record as GET and PUT "/api/me/profile" answer it: `userNo`, `nickname`,
/// `avatar`, `avatarFrame`, `lurqNo` (each only when set), `nicknameConfirmed`, the masked e-mail and phone, and
/// `suggestedNickname` from the e-mail address while the name is blank.
nlohmann::json profile_record(db::Database& db, const std::string& user_no);

} // namespace lurq::devserver::me
