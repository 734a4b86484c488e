#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "db/database.hpp"

namespace lurq::devserver::chat_cards
{

/// The current card of a live card message of this conversation; nullopt for any other message.
std::optional<nlohmann::json> current_card(db::Database& db, const std::string& conversation_id, int64_t row);

/// A read of messages shows each live card as it is now, not as it was sent; a deferred card stays deferred.
void refresh_attached_card(db::Database& db, const std::string& conversation_id, int64_t row,
                           nlohmann::json& display_payload);

} // namespace lurq::devserver::chat_cards
