#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "db/database.hpp"

namespace lurq::devserver::im
{

/// {myParticipantId, participants}: the active participants with their type, role, name, person number and
/// avatar (a user's profile picture, the island's agent picture for the agent).
nlohmann::json participants_json(db::Database& db, const std::string& conversation_id,
                                 const std::string& my_participant_id);

} // namespace lurq::devserver::im
