#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/app.hpp"
#include "app/effects.hpp"
#include "db/database.hpp"
#include "util/result.hpp"

namespace lurq::devserver::groups
{

/// Whether people may create collaboration groups here. Off unless the server was started with
/// `--collaboration-groups` or a test turns it on; kept in the database so a reset returns to the start value.
struct Availability
{
    bool enabled = false;
    bool admission_enabled = true;
    std::string ai_availability = "READY";
};

Availability load_availability(db::Database& db, bool enabled_by_default);
void store_availability(db::Database& db, const Availability& availability);
/// `{groupRecruitmentEnabled, enabled, admissionEnabled, aiAvailability}`; recruitment belongs to the other
/// edition and is always off.
nlohmann::json to_json(const Availability& availability);

/// The user's collaboration groups: an "ACTIVE" one for every seeded group island the user belongs to, and every
/// group made through the wizard that the user is in and that is not closed.
nlohmann::json groups_of(db::Database& db, const std::string& user_no);

/// One group as its members see it; "not_found" for anyone else (and for an unknown number).
util::result<nlohmann::json> group_for(db::Database& db, const std::string& group_no, const std::string& user_no);

struct NewGroup
{
    std::string owner_user_no;
    std::string title;
    std::string theme;
    std::optional<std::string> plan;
    std::optional<std::string> request_key;
};

/// Starts a group that waits for its first friend. The same owner and request key answer the group made
/// the first time, so a retried create makes no second group.
nlohmann::json create_group(db::Database& db, const NewGroup& group, int64_t now_ms);

/// Adds people to the group. The first one to join a waiting group opens it: its island and conversations are
/// made (with their realtime events) and the group turns "ACTIVE". "group_full" past the member limit.
util::result<nlohmann::json> add_members(db::Database& db, app::Effects& effects, const std::string& group_no,
                                         const std::vector<std::string>& user_nos, int64_t now_ms);

/// Takes one member out; a group left by everyone closes. Members of an open group leave its island too, as
/// anyone leaves an island: the others and the one leaving hear of it, and the chat says so. A seeded group
/// island's people ("g" and its space number) leave the island alone.
util::result<void> remove_member(app::Context& context, const std::string& group_no, const std::string& user_no);

/// The group number and details a group island's space card carries, when the island belongs to one.
std::optional<nlohmann::json> island_details(db::Database& db, const std::string& space_no);

} // namespace lurq::devserver::groups
