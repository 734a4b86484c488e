#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "db/database.hpp"

namespace lurq::devserver::spaces
{

struct CardOptions
{
    bool include_archived = false;         // archived islands are left out unless asked for
    bool include_hidden_direct_ai = false; // a hidden private AI chat reads as `directAi` null unless asked for
};

/// The user's islands as space cards: `spaceNo`, `status`, `myPerson`, `partners`, the group and private AI chat
/// summaries with the user's unread count, last message and notification settings, the agent, for group islands
/// the collaboration group details, and for cross-region islands `capabilities`, `capabilitiesVersion`, `remote`
/// and `reachable`.
nlohmann::json space_cards(db::Database& db, const std::string& user_no, CardOptions options = {});

} // namespace lurq::devserver::spaces
