#include "spaces/space_cards.hpp"

#include "http/iso_time.hpp"

namespace lurq::devserver::spaces
{
namespace
{

using nlohmann::json;

json person(const json& row)
{
    return {{"personNo", row["person_no"]},
            {"nickname", row["nickname"]},
            {"avatarId", row["avatar"]},
            {"claimed", true},
            {"avatarFrame", row["avatar_frame"]}};
}

json conversation(const std::string& id, const json& title)
{
    return {{"conversationId", id},
            {"notificationSettings", {{"level", "ALL"}, {"muteUntil", nullptr}, {"version", 0}, {"canUpdate", true}}},
            {"title", title},
            {"unreadCount", 0},
            {"lastMessagePreview", nullptr},
            {"lastMessageAt", nullptr},
            {"lastMessageSeq", 0}};
}

} // namespace

json space_cards(db::Database& db, const std::string& user_no)
{
    json cards = json::array();
    const auto spaces = db.query(
        "SELECT s.space_no, s.kind, s.status, s.invite_code, s.group_conversation_id, s.title, s.theme, "
        "s.owner_user_no, s.agent_name, s.agent_avatar, s.created_at, m.direct_ai_conversation_id, m.archived "
        "FROM spaces s JOIN space_members m ON m.space_no = s.space_no WHERE m.user_no = ? ORDER BY s.space_no",
        user_no);
    for (const auto& space : spaces)
    {
        const std::string space_no = space["space_no"].get<std::string>();
        const auto members = db.query("SELECT m.user_no, m.person_no, p.nickname, p.avatar, p.avatar_frame "
                                      "FROM space_members m JOIN profiles p ON p.user_no = m.user_no "
                                      "WHERE m.space_no = ? ORDER BY m.joined_at, m.user_no",
                                      space_no);
        json me;
        json partners = json::array();
        for (const auto& member : members)
        {
            if (member["user_no"] == user_no)
                me = person(member);
            else
                partners.push_back(person(member));
        }
        const json agent_name = space["agent_name"];
        json card = {{"spaceNo", space_no},
                     {"status", space["status"]},
                     {"inviteCode", space["invite_code"]},
                     {"myPerson", me},
                     {"partners", partners},
                     {"group", conversation(space["group_conversation_id"].get<std::string>(), space["title"])},
                     {"directAi", conversation(space["direct_ai_conversation_id"].get<std::string>(), agent_name)},
                     {"agent", {{"name", agent_name}, {"avatar", space["agent_avatar"]}, {"replyMode", "AUTO"}}},
                     {"createdAt", http::iso_utc(space["created_at"].get<int64_t>())},
                     {"archived", space["archived"].get<int64_t>() != 0}};
        if (space["kind"] == "GROUP")
        {
            card["collaborationGroup"] = {{"groupNo", "g" + space_no},
                                          {"theme", space["theme"].is_string() ? space["theme"] : json("")},
                                          {"plan", nullptr},
                                          {"ownerUserNo", space["owner_user_no"]},
                                          {"revision", 1},
                                          {"runtimeGeneration", 1},
                                          {"membershipGeneration", 1},
                                          {"aiAvailability", "READY"},
                                          {"unreadSpeakers", json::array()},
                                          {"unreadSpeakerCount", 0}};
        }
        cards.push_back(std::move(card));
    }
    return cards;
}

} // namespace lurq::devserver::spaces
