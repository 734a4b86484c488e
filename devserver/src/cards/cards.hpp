#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "db/database.hpp"

namespace lurq::devserver::cards
{

/// A card nobody has filled in: no facts, no about text, no tags.
nlohmann::json empty_card();

/// The user's stored card; nullopt for a user who never set one up.
std::optional<nlohmann::json> stored_card(db::Database& db, const std::string& user_no);

void store_card(db::Database& db, const std::string& user_no, const nlohmann::json& card);

/// The sign of a "YYYY-MM-DD" birthday ("leo"), or an empty text.
std::string zodiac_of(const std::string& birthday);

/// What another user sees of `card`: the public facts (gender only when shown on purpose, the birthday only as
/// its sign), the texts and the adopted tags in the order of the card.
nlohmann::json public_view(const nlohmann::json& card);

} // namespace lurq::devserver::cards
