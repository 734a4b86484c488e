/*
 * Decides whether a member may do something in an island. island_of loads the switches of the
 * member's island, and check_island applies them to the capabilities and text of one action.
 * island_member starts from an island number instead: it finds the group conversation, loads the
 * caller as a Member and then runs the same check.
 */
#include "im/islands.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "http/text.hpp"

namespace lurq::devserver::im
{

constexpr size_t k_listed_text_limit = 4000;

std::optional<Island> island_of(db::Database& db, const Member& member)
{
    if (!member.space_no)
        return std::nullopt;
    auto row = db.query_one("SELECT remote, reachable, capabilities, consent_required FROM spaces WHERE space_no = ?",
                            *member.space_no);
    if (!row)
        return std::nullopt;
    Island island;
    island.space_no = *member.space_no;
    island.remote = (*row)["remote"].get<int64_t>() != 0;
    island.reachable = (*row)["reachable"].get<int64_t>() != 0;
    island.consent_required = (*row)["consent_required"].get<int64_t>() != 0;
    if ((*row)["capabilities"].is_string())
    {
        // Parsing does not throw: text that is not a JSON array leaves an empty list, which still
        // makes the island a listed one and allows no capability.
        auto list = nlohmann::json::parse((*row)["capabilities"].get<std::string>(), nullptr, false);
        std::vector<std::string> names;
        if (list.is_array())
        {
            for (const auto& name : list)
            {
                if (name.is_string())
                    names.push_back(name.get<std::string>());
            }
        }
        island.capabilities = names;
    }
    return island;
}

util::result<void> check_island(db::Database& db, const Member& member, const std::vector<std::string>& capabilities,
                                const std::string& text)
{
    const auto island = island_of(db, member);
    if (!island || !island->listed())
        return util::success();
    // A remote island without a stored list counts as listed with nothing in it, so it refuses
    // every capability asked for.
    const std::vector<std::string> listed = island->capabilities.value_or(std::vector<std::string>{});
    const auto lists = [&](const std::string& name)
    { return std::find(listed.begin(), listed.end(), name) != listed.end(); };
    for (const auto& name : capabilities)
    {
        // In a private AI chat the list ["direct_ai", "text", "image"] lets "text" through but not
        // "image"; in the group the same list allows both.
        const bool allowed =
            member.type == "DIRECT_AI" ? name == "text" && lists("direct_ai") && lists("text") : lists(name);
        if (!allowed)
            return util::make_error("island_unsupported", "this island does not support " + name);
    }
    // Counts code points, not bytes, so 4000 two-byte letters still fit.
    if (http::code_point_count(text) > k_listed_text_limit)
        return util::make_error("island_text_too_long", "texts in this island hold at most 4000 characters");
    if (!island->reachable)
        return util::make_error("island_unavailable", "this island cannot be reached right now");
    if (island->consent_required)
        return util::make_error("cross_region_consent", "cross-region consent is required");
    return util::success();
}

util::result<Member> island_member(db::Database& db, const std::string& space_no, const std::string& user_no,
                                   const char* capability)
{
    // The join with space_members gives an unknown island and an island the user is not in the
    // same "not_found".
    const auto space = db.query_one("SELECT s.group_conversation_id FROM spaces s JOIN space_members m ON "
                                    "m.space_no = s.space_no WHERE s.space_no = ? AND m.user_no = ?",
                                    space_no, user_no);
    if (!space)
        return util::make_error("not_found", "no such island");
    // This reads participants, a different table from space_members, so it can still fail after
    // the query above succeeded.
    auto member = require_member(db, (*space)["group_conversation_id"].get<std::string>(), user_no);
    if (!member)
        return member.error();
    // No text is passed, so the length rule cannot fail here.
    if (auto allowed = check_island(db, *member, {capability}); !allowed)
        return allowed.error();
    return member;
}

} // namespace lurq::devserver::im
