#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "app/effects.hpp"
#include "db/database.hpp"
#include "im/conversations.hpp"

namespace lurq::devserver::im
{

/// The service-wide agent's own conversation with one user ("BIG_OCTOPUS"): one per user, created on the first
/// probe. The user's participant is "NATURAL_USER" with role "OWNER"; the agent is "AI_AGENT".
inline constexpr const char* k_big_octopus_name = "Viz Uder";
inline constexpr int64_t k_big_octopus_reply_delay_ms = 1500;

/// The user's conversation id, creating the conversation when the user has none yet.
std::string ensure_big_octopus(db::Database& db, const std::string& user_no, int64_t now_ms);

/// The summary the probe answers with, from the member's point of view.
nlohmann::json big_octopus_summary(db::Database& db, const Member& member);

/// A message record of the conversation, with whether it may bring a notification (the agent's own messages).
nlohmann::json big_octopus_record(db::Database& db, const nlohmann::json& row, const std::string& origin);

/// Tells the user's sockets that the conversation moved ("big_octopus.changed" {conversationId, highWatermark}).
void push_big_octopus_changed(db::Database& db, app::Effects& effects, const std::string& conversation_id,
                              const std::string& user_no);

/// Adds an agent message; returns its row.
int64_t insert_big_octopus_agent_message(db::Database& db, const std::string& conversation_id, const std::string& text,
                                         int64_t now_ms);

/// The agent answers a user's message after `k_big_octopus_reply_delay_ms`.
void schedule_big_octopus_reply(app::Effects& effects, const std::string& conversation_id, const std::string& user_no,
                                int64_t query_row);

} // namespace lurq::devserver::im
