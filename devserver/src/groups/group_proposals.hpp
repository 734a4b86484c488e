#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "db/database.hpp"

namespace lurq::devserver::groups
{

/// A fixed setup proposal for the idea: the same three suggestions for every idea, the idea itself as the theme.
/// While `without_ids` is set (a test control), the last suggestion comes without its id.
nlohmann::json make_proposal(db::Database& db, const std::string& user_no, const std::string& intent, bool without_ids);

struct ProposedPlan
{
    std::string theme;
    std::string plan; // the plan text: the kept suggestions with the proposal's narrative and welcome
};

/// What a created group takes from the user's proposal; empty when the proposal is not the user's.
std::optional<ProposedPlan> plan_from_proposal(db::Database& db, const std::string& user_no,
                                               const std::string& proposal_id, const std::vector<std::string>& kept);

} // namespace lurq::devserver::groups
