#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "app/effects.hpp"
#include "db/database.hpp"

namespace lurq::devserver::im
{

/// A "SYSTEM_EVENT" message from the conversation's system participant ({event, text} as its payload; it takes a
/// sequence number like any message) and "MESSAGE_ACCEPTED" for the members. Returns its row.
int64_t post_system_event(db::Database& db, app::Effects& effects, const std::string& conversation_id,
                          const std::string& event, const std::string& text, const std::string& origin, int64_t now_ms);

} // namespace lurq::devserver::im
