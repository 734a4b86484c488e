#pragma once

#include <optional>
#include <string>
#include <vector>

#include "db/database.hpp"
#include "im/conversations.hpp"
#include "util/result.hpp"

namespace lurq::devserver::im
{

/// What decides the cross-region rules of an island.
struct Island
{
    std::string space_no;
    bool remote = false;
    bool reachable = true;
    std::optional<std::vector<std::string>> capabilities; // nullopt: an ordinary island
    bool consent_required = false;

    /// Remote or with a capability list: the island lives in another region and allows only what it lists.
    bool listed() const { return remote || capabilities.has_value(); }
};

std::optional<Island> island_of(db::Database& db, const Member& member);

/// The island rules for one action of a member, in order: a capability the island does not list
/// ("island_unsupported", 43101; in a listed island's private AI chat only text passes, and only when the list
/// holds direct_ai and text), a text over 4000 code points ("island_text_too_long", 43102, listed islands only),
/// an unreachable island ("island_unavailable", 43103), consent not given ("cross_region_consent", 44014).
/// Ordinary islands and conversations outside islands pass.
util::result<void> check_island(db::Database& db, const Member& member, const std::vector<std::string>& capabilities,
                                const std::string& text = {});

/// The caller as a member of the island's group conversation, when the island allows `capability` (not a
/// member: "not_found"; then the island rules of `check_island`).
util::result<Member> island_member(db::Database& db, const std::string& space_no, const std::string& user_no,
                                   const char* capability);

} // namespace lurq::devserver::im
