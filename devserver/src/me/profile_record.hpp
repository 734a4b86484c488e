#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "db/database.hpp"

namespace lurq::devserver::me
{

/// The signed-in user's own profile record as GET and PUT "/api/me/profile" answer it: `userNo`, `nickname`,
/// `avatar`, `avatarFrame` (each only when set), `nicknameConfirmed`, and the masked e-mail and phone.
nlohmann::json profile_record(db::Database& db, const std::string& user_no);

} // namespace lurq::devserver::me
