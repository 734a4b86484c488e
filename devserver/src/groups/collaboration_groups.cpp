/*
 * Presents two kinds of group in one JSON shape: those in collab_groups, made by the wizard, and
 * GROUP islands that have no such row. A wizard group starts as WAITING with only its owner,
 * becomes ACTIVE with an island when the first other member is added, and is CLOSED when its last
 * member leaves. Its own member list and the island's are separate tables, so adding and removing
 * must change both. Those functions write several statements without opening a transaction, so
 * they rely on the one the caller holds. The feature switch is kept in im_settings.
 */
#include "groups/collaboration_groups.hpp"

#include <algorithm>

#include "http/iso_time.hpp"
#include "im/membership.hpp"
#include "spaces/found_space.hpp"

namespace lurq::devserver::groups
{
namespace
{

using nlohmann::json;

constexpr const char* k_switch = "collaboration_groups";
// Reported for seeded islands only; wizard groups carry their own member_limit column, whose
// default is also 4.
constexpr int k_member_limit = 4;

json text_or_null(const json& value)
{
    return value.is_string() ? value : json(nullptr);
}

// A const json lookup with [] needs the key to exist, so each query that feeds this selects
// user_no, person_no, joined_at, nickname and avatar. Someone without a person_no, as in a group
// that has no island yet, is shown under the user_no.
json member(const json& row, const std::string& owner_user_no)
{
    return {{"userNo", row["user_no"]},
            {"nickname", text_or_null(row["nickname"])},
            {"avatar", text_or_null(row["avatar"])},
            {"personNo", row["person_no"].is_string() ? row["person_no"] : row["user_no"]},
            {"generation", 1},
            {"joinedAt", http::iso_utc(row["joined_at"].get<int64_t>())},
            {"owner", row["user_no"] == owner_user_no}};
}

/// A seeded group island that no wizard made: always active, its details fixed.
json island_group(db::Database& db, const json& space)
{
    const std::string owner = space["owner_user_no"].is_string() ? space["owner_user_no"].get<std::string>() : "";
    json members = json::array();
    // The inner join on profiles leaves out a member who has no profile row.
    for (const auto& row : db.query("SELECT m.user_no, m.person_no, m.joined_at, p.nickname, p.avatar "
                                    "FROM space_members m JOIN profiles p ON p.user_no = m.user_no "
                                    "WHERE m.space_no = ? ORDER BY m.joined_at, m.user_no",
                                    space["space_no"].get<std::string>()))
        members.push_back(member(row, owner));
    // The number is made from the island's: space "12" becomes group "g12". `group_for` and
    // `remove_member` strip the first letter to get back to the space.
    return {{"groupNo", "g" + space["space_no"].get<std::string>()},
            {"state", "ACTIVE"},
            {"title", text_or_null(space["title"])},
            {"theme", space["theme"].is_string() ? space["theme"] : json("")},
            {"plan", nullptr},
            {"agentName", text_or_null(space["agent_name"])},
            {"spaceNo", space["space_no"]},
            {"conversationId", space["group_conversation_id"]},
            {"ownerUserNo", owner},
            {"members", members},
            {"memberLimit", k_member_limit},
            {"revision", 1},
            {"runtimeGeneration", 1},
            {"aiAvailability", "READY"}};
}

// Ends with a space because callers append their own JOIN or WHERE to it. The LEFT JOIN keeps
// groups that have no island yet, with a null conversation.
constexpr const char* k_group_columns =
    "SELECT g.group_no, g.owner_user_no, g.state, g.title, g.theme, g.plan, g.space_no, g.revision, "
    "g.member_limit, s.group_conversation_id FROM collab_groups g LEFT JOIN spaces s ON s.space_no = g.space_no ";

json wizard_group(db::Database& db, const json& row)
{
    const std::string group_no = row["group_no"].get<std::string>();
    const std::string owner = row["owner_user_no"].get<std::string>();
    json members = json::array();
    // The LEFT JOIN keeps people who have no row in space_members, so a waiting group still lists
    // its owner.
    for (const auto& person : db.query("SELECT c.user_no, c.joined_at, m.person_no, p.nickname, p.avatar "
                                       "FROM collab_group_members c JOIN profiles p ON p.user_no = c.user_no "
                                       "LEFT JOIN space_members m ON m.space_no = ? AND m.user_no = c.user_no "
                                       "WHERE c.group_no = ? ORDER BY c.joined_at, c.user_no",
                                       row["space_no"].is_string() ? row["space_no"].get<std::string>() : "", group_no))
        members.push_back(member(person, owner));
    // Island and conversation are shown only while ACTIVE. A closed group may still have a
    // space_no in its row, but it is reported as null.
    const bool open = row["state"] == "ACTIVE";
    return {{"groupNo", group_no},
            {"state", row["state"]},
            {"title", row["title"]},
            {"theme", row["theme"]},
            {"plan", text_or_null(row["plan"])},
            {"agentName", "Octo"},
            {"spaceNo", open ? row["space_no"] : json(nullptr)},
            {"conversationId", open ? row["group_conversation_id"] : json(nullptr)},
            {"ownerUserNo", owner},
            {"members", members},
            {"memberLimit", row["member_limit"]},
            {"revision", row["revision"]},
            {"runtimeGeneration", 1},
            {"aiAvailability", open ? "READY" : "PENDING_INTEGRATION"}};
}

std::optional<json> wizard_row(db::Database& db, const std::string& group_no)
{
    return db.query_one(std::string(k_group_columns) + "WHERE g.group_no = ?", group_no);
}

} // namespace

Availability load_availability(db::Database& db, bool enabled_by_default)
{
    Availability availability;
    availability.enabled = enabled_by_default;
    auto row = db.query_one("SELECT value FROM im_settings WHERE name = ?", k_switch);
    // The last argument turns parse exceptions off: broken text gives a discarded value, which is
    // not an object, so it ends in the defaults just like a missing row.
    const json stored = row ? json::parse((*row)["value"].get<std::string>(), nullptr, false) : json();
    if (!stored.is_object())
        return availability;
    // A missing key falls back to its default, but a key holding the wrong type makes value()
    // throw.
    availability.enabled = stored.value("enabled", enabled_by_default);
    availability.admission_enabled = stored.value("admissionEnabled", true);
    availability.ai_availability = stored.value("aiAvailability", std::string("READY"));
    return availability;
}

void store_availability(db::Database& db, const Availability& availability)
{
    // `name` is the primary key, so this replaces the single row. The keys must match those read
    // in `load_availability`, or a stored choice would silently fall back to its default.
    db.exec("INSERT OR REPLACE INTO im_settings (name, value) VALUES (?, ?)", k_switch,
            json{{"enabled", availability.enabled},
                 {"admissionEnabled", availability.admission_enabled},
                 {"aiAvailability", availability.ai_availability}}
                .dump());
}

json to_json(const Availability& availability)
{
    return {{"groupRecruitmentEnabled", false},
            {"enabled", availability.enabled},
            {"admissionEnabled", availability.admission_enabled},
            {"aiAvailability", availability.ai_availability}};
}

json groups_of(db::Database& db, const std::string& user_no)
{
    json out = json::array();
    // NOT EXISTS drops islands that belong to a wizard group; the second query lists those, and
    // without it they would appear twice.
    for (const auto& space :
         db.query("SELECT s.space_no, s.title, s.theme, s.owner_user_no, s.agent_name, s.group_conversation_id "
                  "FROM spaces s JOIN space_members m ON m.space_no = s.space_no WHERE m.user_no = ? "
                  "AND s.kind = 'GROUP' AND NOT EXISTS (SELECT 1 FROM collab_groups g WHERE g.space_no = s.space_no) "
                  "ORDER BY s.space_no",
                  user_no))
        out.push_back(island_group(db, space));
    for (const auto& row : db.query(std::string(k_group_columns) +
                                        "JOIN collab_group_members c ON c.group_no = g.group_no "
                                        "WHERE c.user_no = ? AND g.state != 'CLOSED' ORDER BY g.created_at, g.group_no",
                                    user_no))
        out.push_back(wizard_group(db, row));
    return out;
}

util::result<json> group_for(db::Database& db, const std::string& group_no, const std::string& user_no)
{
    // Wizard numbers are tried first. A caller who is not a member gets the same answer as for a
    // group that does not exist.
    if (auto row = wizard_row(db, group_no))
    {
        if (!db.query_one("SELECT 1 FROM collab_group_members WHERE group_no = ? AND user_no = ?", group_no, user_no))
            return util::make_error("not_found", "no such group");
        return wizard_group(db, *row);
    }
    // The size check leaves at least one character for the space number after the prefix.
    if (group_no.size() > 1 && group_no[0] == 'g')
    {
        auto space = db.query_one("SELECT s.space_no, s.title, s.theme, s.owner_user_no, s.agent_name, "
                                  "s.group_conversation_id FROM spaces s JOIN space_members m ON m.space_no = "
                                  "s.space_no WHERE s.space_no = ? AND m.user_no = ? AND s.kind = 'GROUP'",
                                  group_no.substr(1), user_no);
        if (space)
            return island_group(db, *space);
    }
    return util::make_error("not_found", "no such group");
}

json create_group(db::Database& db, const NewGroup& group, int64_t now_ms)
{
    // A repeated request_key from the same owner returns the group made the first time, in its
    // present state, and ignores the new title or theme. Without a key the column is NULL, which
    // UNIQUE does not compare, so each call makes a new group.
    if (group.request_key)
    {
        auto made = db.query_one("SELECT group_no FROM collab_groups WHERE owner_user_no = ? AND request_key = ?",
                                 group.owner_user_no, *group.request_key);
        if (made)
            return wizard_group(db, *wizard_row(db, (*made)["group_no"].get<std::string>()));
    }
    const auto count = db.query_one("SELECT COUNT(*) AS n FROM collab_groups");
    // Numbers come from the row count: the first group is cg7001, the next cg7002. This holds only
    // while rows are never deleted, which is why an empty group is marked CLOSED and kept.
    const std::string group_no = "cg" + std::to_string(7001 + (*count)["n"].get<int64_t>());
    db.exec("INSERT INTO collab_groups (group_no, owner_user_no, request_key, state, title, theme, plan, created_at) "
            "VALUES (?, ?, ?, 'WAITING', ?, ?, ?, ?)",
            group_no, group.owner_user_no, group.request_key, group.title, group.theme, group.plan, now_ms);
    db.exec("INSERT INTO collab_group_members (group_no, user_no, joined_at) VALUES (?, ?, ?)", group_no,
            group.owner_user_no, now_ms);
    return wizard_group(db, *wizard_row(db, group_no));
}

util::result<json> add_members(db::Database& db, app::Effects& effects, const std::string& group_no,
                               const std::vector<std::string>& user_nos, int64_t now_ms)
{
    auto row = wizard_row(db, group_no);
    if (!row || (*row)["state"] == "CLOSED")
        return util::make_error("not_found", "no such group");
    std::vector<std::string> added;
    for (const auto& user_no : user_nos)
    {
        // Skips people already in the group and repeats within the list, since the primary key
        // would reject a second row and the size check would count them twice.
        if (std::find(added.begin(), added.end(), user_no) == added.end() &&
            !db.query_one("SELECT 1 FROM collab_group_members WHERE group_no = ? AND user_no = ?", group_no, user_no))
            added.push_back(user_no);
    }
    const auto count = db.query_one("SELECT COUNT(*) AS n FROM collab_group_members WHERE group_no = ?", group_no);
    // Checked before the first insert, so the list is taken whole or not at all. With a limit of
    // 4, one member and three new ones fit, while two and three make 5 and fail.
    if ((*count)["n"].get<int64_t>() + int64_t(added.size()) > (*row)["member_limit"].get<int64_t>())
        return util::make_error("invalid_argument", "group_full");
    // Nothing new to add is a success and leaves the revision as it was.
    if (added.empty())
        return wizard_group(db, *row);
    for (const auto& user_no : added)
        db.exec("INSERT INTO collab_group_members (group_no, user_no, joined_at) VALUES (?, ?, ?)", group_no, user_no,
                now_ms);
    db.exec("UPDATE collab_groups SET revision = revision + 1, membership_generation = membership_generation + 1 "
            "WHERE group_no = ?",
            group_no);
    // `row` was read before the inserts and still holds the old state. A waiting group founds its
    // island with everyone in it, including those just added, so only an already active group
    // admits people one by one.
    if ((*row)["state"] == "WAITING")
    {
        std::vector<std::string> everyone;
        for (const auto& person : db.query("SELECT user_no FROM collab_group_members WHERE group_no = ? "
                                           "ORDER BY joined_at, user_no",
                                           group_no))
            everyone.push_back(person["user_no"].get<std::string>());
        // the owner joined first, so the owner owns the island
        const auto space = spaces::found_space(db, effects, "GROUP", (*row)["title"].get<std::string>(),
                                               (*row)["theme"].get<std::string>(), everyone, now_ms);
        db.exec("UPDATE collab_groups SET state = 'ACTIVE', space_no = ? WHERE group_no = ?", space.space_no, group_no);
    }
    else
    {
        const std::string space_no = (*row)["space_no"].get<std::string>();
        for (const auto& user_no : added)
            spaces::admit_member(db, effects, space_no, user_no, now_ms);
    }
    return wizard_group(db, *wizard_row(db, group_no));
}

util::result<void> remove_member(app::Context& context, const std::string& group_no, const std::string& user_no)
{
    auto& db = context.app.db();
    auto row = wizard_row(db, group_no);
    if (!row && group_no.size() > 1 && group_no[0] == 'g')
    {
        // a seeded group island: its people come and go with the island itself
        auto space =
            db.query_one("SELECT space_no FROM spaces WHERE space_no = ? AND kind = 'GROUP'", group_no.substr(1));
        // A false result from depart_island is answered as not being a member.
        if (space && im::depart_island(context, (*space)["space_no"].get<std::string>(), user_no))
            return util::success();
        return util::make_error("not_found", "not a member of this group");
    }
    // The DELETE sits inside the condition and runs only when the group exists; zero changed rows
    // means the user was not in it.
    if (!row || db.exec("DELETE FROM collab_group_members WHERE group_no = ? AND user_no = ?", group_no, user_no) == 0)
        return util::make_error("not_found", "not a member of this group");
    db.exec("UPDATE collab_groups SET revision = revision + 1, membership_generation = membership_generation + 1 "
            "WHERE group_no = ?",
            group_no);
    // A group still waiting has no island to leave.
    if ((*row)["space_no"].is_string())
        im::depart_island(context, (*row)["space_no"].get<std::string>(), user_no);
    // After the last member leaves, the closed group drops out of `groups_of` and refuses new
    // members in `add_members`.
    if (!db.query_one("SELECT 1 FROM collab_group_members WHERE group_no = ?", group_no))
        db.exec("UPDATE collab_groups SET state = 'CLOSED' WHERE group_no = ?", group_no);
    return util::success();
}

std::optional<json> island_details(db::Database& db, const std::string& space_no)
{
    // Seeded islands have no collab_groups row and give nullopt. Both counters start at 1 and rise
    // together with each batch added and each member removed: adding two people in one call and
    // then removing one leaves them at 3.
    auto row = db.query_one("SELECT group_no, theme, plan, owner_user_no, revision, membership_generation "
                            "FROM collab_groups WHERE space_no = ?",
                            space_no);
    if (!row)
        return std::nullopt;
    return json{{"groupNo", (*row)["group_no"]},        {"theme", (*row)["theme"]},
                {"plan", text_or_null((*row)["plan"])}, {"ownerUserNo", (*row)["owner_user_no"]},
                {"revision", (*row)["revision"]},       {"membershipGeneration", (*row)["membership_generation"]}};
}

} // namespace lurq::devserver::groups
