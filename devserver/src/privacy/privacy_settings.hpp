#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "db/database.hpp"
#include "util/result.hpp"

namespace lurq::devserver::privacy
{

/// A user's private-mode switches and their revision; every switch is off at version 0 until first saved.
struct PrivateMode
{
    bool social_hidden = false;
    bool oyster_disabled = false;
    bool number_search_disabled = false;
    bool hide_message_details = false;
    int64_t version = 0;
};

/// The switch names of the update body and the answer, in answer order.
const std::vector<std::string>& switch_names();

PrivateMode load(db::Database& db, const std::string& user_no);
void store(db::Database& db, const std::string& user_no, const PrivateMode& settings);

/// The answer for `user_no`. The dock is off in this edition, so its tab never shows.
nlohmann::json to_json(const PrivateMode& settings, const std::string& user_no);

bool get_switch(const PrivateMode& settings, const std::string& name);
void set_switch(PrivateMode& settings, const std::string& name, bool value);

/// The switches an update body sets, checked strictly: `expectedVersion` (whole number >= 0), at least one known
/// switch as a boolean, and no other key ("invalid_argument" otherwise).
struct Update
{
    int64_t expected_version = 0;
    std::vector<std::pair<std::string, bool>> changes;
};
util::result<Update> parse_update(const nlohmann::json& body);

/// Whether some member of the island has left the island game.
bool island_protected(db::Database& db, const std::string& space_no);
/// The islands the user belongs to.
std::vector<std::string> islands_of(db::Database& db, const std::string& user_no);
/// The members of an island.
std::vector<std::string> members_of(db::Database& db, const std::string& space_no);

} // namespace lurq::devserver::privacy
