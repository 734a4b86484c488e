#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/effects.hpp"
#include "db/database.hpp"

namespace lurq::devserver::spaces
{

struct NewSpace
{
    std::string space_no;
    std::string conversation_id; // the group conversation
};

/// Makes the user a member of the island; CONVERSATION_CREATED tells the user's sockets about each conversation
/// the user was not in before.
void admit_member(db::Database& db, app::Effects& effects, const std::string& space_no, const std::string& user_no,
                  int64_t now_ms);

/// A new island with a fresh number, its group conversation and a private AI chat per member; the first member
/// owns it. CONVERSATION_CREATED tells each member's sockets about each of their new conversations.
NewSpace found_space(db::Database& db, app::Effects& effects, const std::string& kind,
                     const std::optional<std::string>& title, const std::string& theme,
                     const std::vector<std::string>& members, int64_t now_ms);

} // namespace lurq::devserver::spaces
