#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "db/database.hpp"

namespace lurq::devserver::groups
{

/// Whether people may create collaboration groups here; off until a test turns it on. Kept in the database so a
/// reset turns it off again.
struct Availability
{
    bool enabled = false;
    bool admission_enabled = true;
    std::string ai_availability = "READY";
};

Availability load_availability(db::Database& db);
void store_availability(db::Database& db, const Availability& availability);
/// `{groupRecruitmentEnabled, enabled, admissionEnabled, aiAvailability}`; recruitment belongs to the other
/// edition and is always off.
nlohmann::json to_json(const Availability& availability);

/// The user's collaboration groups: an "ACTIVE" one for every group island the user belongs to (with its space,
/// conversation and members) and the "WAITING" ones the user started, which have no chat resources yet.
nlohmann::json groups_of(db::Database& db, const std::string& user_no);

/// Starts a group that waits for its first member; answers its record.
nlohmann::json start_waiting_group(db::Database& db, const std::string& owner_user_no, const std::string& title,
                                   int64_t now_ms);

} // namespace lurq::devserver::groups
