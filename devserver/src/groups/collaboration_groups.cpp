#include "groups/collaboration_groups.hpp"

#include "http/iso_time.hpp"

namespace lurq::devserver::groups
{
namespace
{

using nlohmann::json;

constexpr const char* k_switch = "collaboration_groups";
constexpr const char* k_waiting_flag = "waiting_groups";
constexpr int k_member_limit = 4;

json text_or_null(const json& value)
{
    return value.is_string() ? value : json(nullptr);
}

json member(const json& row, const std::string& owner_user_no)
{
    return {{"userNo", row["user_no"]},
            {"nickname", text_or_null(row["nickname"])},
            {"avatar", text_or_null(row["avatar"])},
            {"personNo", row["person_no"]},
            {"generation", 1},
            {"joinedAt", http::iso_utc(row["joined_at"].get<int64_t>())},
            {"owner", row["user_no"] == owner_user_no}};
}

json waiting_list(db::Database& db, const std::string& user_no)
{
    auto row = db.query_one("SELECT value FROM user_flags WHERE user_no = ? AND name = ?", user_no, k_waiting_flag);
    const json list = row ? json::parse((*row)["value"].get<std::string>(), nullptr, false) : json::array();
    return list.is_array() ? list : json::array();
}

} // namespace

Availability load_availability(db::Database& db)
{
    Availability availability;
    auto row = db.query_one("SELECT value FROM im_settings WHERE name = ?", k_switch);
    const json stored = row ? json::parse((*row)["value"].get<std::string>(), nullptr, false) : json();
    if (!stored.is_object())
        return availability;
    availability.enabled = stored.value("enabled", false);
    availability.admission_enabled = stored.value("admissionEnabled", true);
    availability.ai_availability = stored.value("aiAvailability", std::string("READY"));
    return availability;
}

void store_availability(db::Database& db, const Availability& availability)
{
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
    const auto spaces =
        db.query("SELECT s.space_no, s.title, s.theme, s.owner_user_no, s.agent_name, s.group_conversation_id "
                 "FROM spaces s JOIN space_members m ON m.space_no = s.space_no "
                 "WHERE m.user_no = ? AND s.kind = 'GROUP' ORDER BY s.space_no",
                 user_no);
    for (const auto& space : spaces)
    {
        const std::string owner = space["owner_user_no"].is_string() ? space["owner_user_no"].get<std::string>() : "";
        json members = json::array();
        for (const auto& row : db.query("SELECT m.user_no, m.person_no, m.joined_at, p.nickname, p.avatar "
                                        "FROM space_members m JOIN profiles p ON p.user_no = m.user_no "
                                        "WHERE m.space_no = ? ORDER BY m.joined_at, m.user_no",
                                        space["space_no"].get<std::string>()))
            members.push_back(member(row, owner));
        out.push_back({{"groupNo", "g" + space["space_no"].get<std::string>()},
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
                       {"aiAvailability", "READY"}});
    }
    for (const auto& waiting : waiting_list(db, user_no))
        out.push_back(waiting);
    return out;
}

json start_waiting_group(db::Database& db, const std::string& owner_user_no, const std::string& title, int64_t now_ms)
{
    json list = waiting_list(db, owner_user_no);
    auto owner = db.query_one("SELECT nickname, avatar FROM profiles WHERE user_no = ?", owner_user_no);
    const std::string group_no = "w" + owner_user_no + "-" + std::to_string(list.size() + 1);
    const json record = {
        {"groupNo", group_no},
        {"state", "WAITING"},
        {"title", title},
        {"theme", ""},
        {"plan", nullptr},
        {"agentName", "Octo"},
        {"spaceNo", nullptr},
        {"conversationId", nullptr},
        {"ownerUserNo", owner_user_no},
        {"members", json::array({{{"userNo", owner_user_no},
                                  {"nickname", owner ? text_or_null((*owner)["nickname"]) : json(nullptr)},
                                  {"avatar", owner ? text_or_null((*owner)["avatar"]) : json(nullptr)},
                                  {"personNo", owner_user_no},
                                  {"generation", 1},
                                  {"joinedAt", http::iso_utc(now_ms)},
                                  {"owner", true}}})},
        {"memberLimit", k_member_limit},
        {"revision", 1},
        {"runtimeGeneration", 1},
        {"aiAvailability", "PENDING_INTEGRATION"}};
    list.push_back(record);
    db.exec("INSERT OR REPLACE INTO user_flags (user_no, name, value) VALUES (?, ?, ?)", owner_user_no, k_waiting_flag,
            list.dump());
    return record;
}

} // namespace lurq::devserver::groups
