/*
 * Builds the JSON cards that describe a user's islands. One query finds the islands through the
 * user's membership rows; for each, a second query loads the members, who become `myPerson`,
 * `partners` and a lookup map for naming unread speakers. The helpers re-check membership per
 * conversation, so a chat the user is not in becomes null or an empty list instead of failing the
 * whole card. Optional parts are added last, and several keys are left out altogether when they do
 * not apply. It only reads the database through the queries shown here.
 */
#include "spaces/space_cards.hpp"

#include <map>

#include "groups/collaboration_groups.hpp"
#include "http/iso_time.hpp"
#include "im/conversations.hpp"
#include "im/messages.hpp"

namespace lurq::devserver::spaces
{
namespace
{

using nlohmann::json;

// The row must come from a query that selects person_no, user_no, nickname, avatar and
// avatar_frame, because a const json must not be indexed with a key it lacks. `claimed` is a
// constant here, not read from the row.
json person(const json& row)
{
    return {{"personNo", row["person_no"]}, {"userNo", row["user_no"]}, {"nickname", row["nickname"]},
            {"avatarId", row["avatar"]},    {"claimed", true},          {"avatarFrame", row["avatar_frame"]}};
}

/// The summary of one conversation as the user sees it; null when the user is not (or no longer) in it.
json conversation(db::Database& db, const std::string& conversation_id, const std::string& user_no, const json& title)
{
    auto member = im::require_member(db, conversation_id, user_no);
    if (!member)
        return nullptr;
    // A conversation without a last message gives null for both the preview and the time, while
    // lastMessageSeq still comes from the membership.
    const auto last = im::last_preview_row(db, *member);
    return {{"conversationId", conversation_id},
            {"notificationSettings", im::notification_settings(*member)},
            {"title", title},
            {"unreadCount", im::unread_count(db, *member)},
            {"lastMessagePreview", last ? (*last)["preview"] : json(nullptr)},
            {"lastMessageAt", last ? json(http::iso_utc((*last)["received_at"].get<int64_t>())) : json(nullptr)},
            {"lastMessageSeq", member->last_seq}};
}

/// The members who wrote the user's unread messages of the group, whoever spoke last first; people who left are
/// not named.
json unread_speakers(db::Database& db, const std::string& conversation_id, const std::string& user_no,
                     const std::map<std::string, json>& people)
{
    // Starts as an array, so a user who is not in the group gives [] and a count of 0, not null.
    json speakers = json::array();
    auto member = im::require_member(db, conversation_id, user_no);
    if (!member)
        return speakers;
    for (const auto& speaker : im::unread_speakers(db, *member))
    {
        // The map holds current members only. With speakers 12, 7 and 9 where 7 has left, the
        // result is 12 then 9: the order is kept and the gap closes.
        if (auto found = people.find(speaker); found != people.end())
            speakers.push_back(found->second);
    }
    return speakers;
}

} // namespace

json space_cards(db::Database& db, const std::string& user_no, CardOptions options)
{
    json cards = json::array();
    // The m row is the user's own, so direct_ai_conversation_id and archived are personal, while
    // the s columns are the same for each member.
    const auto spaces = db.query(
        "SELECT s.space_no, s.kind, s.status, s.invite_code, s.group_conversation_id, s.title, s.theme, "
        "s.owner_user_no, s.agent_name, s.agent_avatar, s.created_at, s.remote, s.reachable, s.capabilities, "
        "s.capabilities_version, s.agent_persona, s.agent_reply_mode, m.direct_ai_conversation_id, m.archived "
        "FROM spaces s JOIN space_members m ON m.space_no = s.space_no WHERE m.user_no = ? ORDER BY s.space_no",
        user_no);
    for (const auto& space : spaces)
    {
        const bool archived = space["archived"].get<int64_t>() != 0;
        // Skipped before the per-island queries, so an archived island costs nothing more unless
        // it is asked for.
        if (archived && !options.include_archived)
            continue;
        const std::string space_no = space["space_no"].get<std::string>();
        // A member's profile on this island wins over their own profile.
        const auto members =
            db.query("SELECT m.user_no, m.person_no, COALESCE(i.nickname, p.nickname) AS nickname, "
                     "COALESCE(i.avatar, p.avatar) AS avatar, p.avatar_frame "
                     "FROM space_members m JOIN profiles p ON p.user_no = m.user_no "
                     "LEFT JOIN island_profiles i ON i.space_no = m.space_no AND i.user_no = m.user_no "
                     "WHERE m.space_no = ? ORDER BY m.joined_at, m.user_no",
                     space_no);
        // Stays null if the user is not among the rows. The inner join on profiles drops a member
        // who has no profile row, whereas a missing island profile only falls back to the general
        // one.
        json me;
        json partners = json::array();
        std::map<std::string, json> people;
        for (const auto& member : members)
        {
            // The user goes into the map as well, although `partners` leaves them out.
            people[member["user_no"].get<std::string>()] = person(member);
            if (member["user_no"] == user_no)
                me = person(member);
            else
                partners.push_back(person(member));
        }
        const json agent_name = space["agent_name"];
        const std::string direct_ai = space["direct_ai_conversation_id"].get<std::string>();
        json direct = conversation(db, direct_ai, user_no, agent_name);
        // The hidden flag belongs to this user's participant row. It is looked up only when the
        // summary exists; a hidden chat then reads as null, just like a chat the user is not in.
        const bool hidden = !direct.is_null() && db.query_one("SELECT 1 FROM participants WHERE conversation_id = ? "
                                                              "AND user_no = ? AND hidden = 1",
                                                              direct_ai, user_no);
        if (hidden && !options.include_hidden_direct_ai)
            direct = nullptr;
        json card = {
            {"spaceNo", space_no},
            {"status", space["status"]},
            {"inviteCode", space["invite_code"]},
            {"myPerson", me},
            {"partners", partners},
            {"group", conversation(db, space["group_conversation_id"].get<std::string>(), user_no, space["title"])},
            {"directAi", direct},
            {"agent",
             {{"name", agent_name}, {"avatar", space["agent_avatar"]}, {"replyMode", space["agent_reply_mode"]}}},
            {"createdAt", http::iso_utc(space["created_at"].get<int64_t>())},
            {"archived", archived}};
        // The key is absent, not null, until a personality has been chosen.
        if (space["agent_persona"].is_string())
            card["agent"]["persona"] = space["agent_persona"];
        if (space["kind"] == "GROUP")
        {
            const auto speakers =
                unread_speakers(db, space["group_conversation_id"].get<std::string>(), user_no, people);
            // Default details for a group island; number 1001 gives groupNo "g1001". found_space
            // stores an empty theme as NULL, which is turned back into "" here.
            card["collaborationGroup"] = {{"groupNo", "g" + space_no},
                                          {"theme", space["theme"].is_string() ? space["theme"] : json("")},
                                          {"plan", nullptr},
                                          {"ownerUserNo", space["owner_user_no"]},
                                          {"revision", 1},
                                          {"runtimeGeneration", 1},
                                          {"membershipGeneration", 1},
                                          {"aiAvailability", "READY"},
                                          {"unreadSpeakers", speakers},
                                          {"unreadSpeakerCount", speakers.size()}};
            // Must follow the defaults: update() replaces keys of the same name and adds new ones,
            // so the details found here win over the values above.
            if (auto made = groups::island_details(db, space_no))
                card["collaborationGroup"].update(*made);
        }
        const bool remote = space["remote"].get<int64_t>() != 0;
        if (space["capabilities"].is_string())
        {
            // Parsing without exceptions turns broken text into a discarded value, which is not an
            // array. So "[]" and damaged text both give an empty list, and the key stays present
            // in either case.
            const json list = json::parse(space["capabilities"].get<std::string>(), nullptr, false);
            card["capabilities"] = list.is_array() ? list : json::array();
            card["capabilitiesVersion"] =
                space["capabilities_version"].is_number() ? space["capabilities_version"] : json(0);
        }
        // Present only when true; a reader must take a missing key as not remote.
        if (remote)
            card["remote"] = true;
        // An island that is not remote but has stored capabilities also gets this key; one with
        // neither has no `reachable` at all.
        if (remote || space["capabilities"].is_string())
            card["reachable"] = space["reachable"].get<int64_t>() != 0;
        cards.push_back(std::move(card));
    }
    return cards;
}

} // namespace lurq::devserver::spaces
