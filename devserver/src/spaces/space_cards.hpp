#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "db/database.hpp"

namespace lurq::devserver::spaces
{

/// The user's islands as space cards: `spaceNo`, `status`, `myPerson`, `partners`, the group and AI conversation
/// summaries, the agent, and for group islands the collaboration group details.
nlohmann::json space_cards(db::Database& db, const std::string& user_no);

} // namespace lurq::devserver::spaces
