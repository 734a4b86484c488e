#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/router.hpp"
#include "groups/collaboration_groups.hpp"
#include "util/result.hpp"

namespace lurq::devserver::groups
{

/// Pieces the group routes and their test controls share.
Availability current_availability(app::Context& context);

/// Whether setup proposals leave the id off their last suggestion (a test control sets it).
bool proposals_without_ids(app::Context& context);
void set_proposals_without_ids(app::Context& context, bool without_ids);

/// A list of at most `max` non-empty texts of at most 64 bytes.
util::result<std::vector<std::string>> string_list(const nlohmann::json& body, const char* name, size_t max);

/// 1 to 120 characters, not blank.
bool valid_title(const std::string& title);

/// The group of the path, when the caller owns it and it was made through the wizard.
util::result<nlohmann::json> owned_group(app::Context& context);

/// `{token, url, expiresAt}`: the group's unexpired invite, or a new one when asked for or when there is none.
util::result<nlohmann::json> invite_link(db::Database& db, const std::string& group_no, bool regenerate,
                                         int64_t now_ms);

} // namespace lurq::devserver::groups
