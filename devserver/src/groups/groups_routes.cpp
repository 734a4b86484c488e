// The collaboration groups API: availability, the setup proposal, creating a group (idempotent on its request
// key), reading and editing it (with its revision), members, leaving and the invite link.
#include "app/app.hpp"
#include "app/areas.hpp"
#include "friends/relations.hpp"
#include "groups/collaboration_groups.hpp"
#include "groups/group_proposals.hpp"
#include "groups/group_requests.hpp"
#include "http/params.hpp"

namespace lurq::devserver::groups
{
namespace
{

using app::Access;
using app::Context;
using nlohmann::json;

// Answers even while creation is off, so a client can find out that it is.
http::Response availability(Context& context)
{
    return http::ok(to_json(current_availability(context)));
}

http::Response list(Context& context)
{
    return http::ok(groups_of(context.app.db(), context.user_no));
}

// The inner join leaves out a friend who has no profile row, and the order by user number keeps
// repeated answers alike.
http::Response friends_list(Context& context)
{
    json out = json::array();
    for (const auto& row : context.app.db().query("SELECT p.user_no, p.nickname, p.avatar FROM friends f "
                                                  "JOIN profiles p ON p.user_no = f.friend_user_no "
                                                  "WHERE f.user_no = ? ORDER BY p.user_no",
                                                  context.user_no))
        out.push_back({{"userNo", row["user_no"]},
                       {"nickname", row["nickname"]},
                       {"avatar", row["avatar"]},
                       {"privateChatTitle", nullptr},
                       {"unavailableReason", nullptr}});
    return http::ok(out);
}

// The switch is tested before the body is read, so a malformed request also gets 403 while
// creation is off. Nothing is stored until the idea has passed its checks.
http::Response proposal(Context& context)
{
    if (!current_availability(context).enabled)
        return http::fail(403, "group creation is not available");
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    auto intent = http::required_string(*body, "intent", 8000);
    if (!intent)
        return http::fail(intent.error());
    if (intent->find_first_not_of(" \t\r\n") == std::string::npos)
        return http::fail(400, "intent must not be blank");
    return http::ok(make_proposal(context.app.db(), context.user_no, *intent, proposals_without_ids(context)));
}

// Checks everything before create_group writes. The proposal lookup also runs on a retry, so a
// repeated request must still name one of the caller's proposals before its request key can lead
// back to the first group.
http::Response create(Context& context)
{
    if (!current_availability(context).enabled)
        return http::fail(403, "group creation is not available");
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    auto key = http::required_string(*body, "requestKey", 64);
    // This limit is the wider one: a title of 120 four-byte characters takes 480 bytes and still
    // gets through to valid_title, which applies the real limit of 120 characters.
    auto title = http::required_string(*body, "title", 480);
    auto proposal_id = http::required_string(*body, "proposalId", 64);
    auto kept = string_list(*body, "retainedItemIds", 12);
    // The three results share a type and can be checked in one loop, which reports the first
    // failure in this order. The list has another type and is checked after it.
    for (const auto* error : {&key, &title, &proposal_id})
    {
        if (!*error)
            return http::fail(error->error());
    }
    if (!kept)
        return http::fail(kept.error());
    if (!valid_title(*title))
        return http::fail(400, "title must have 1 to 120 characters");
    auto& db = context.app.db();
    auto proposed = plan_from_proposal(db, context.user_no, *proposal_id, *kept);
    if (!proposed)
        return http::fail(404, "no such proposal");
    return http::ok(
        create_group(db, {context.user_no, *title, proposed->theme, proposed->plan, *key}, context.app.now_ms()));
}

http::Response get(Context& context)
{
    auto group = group_for(context.app.db(), context.params["groupNo"], context.user_no);
    return group ? http::ok(*group) : http::fail(group.error());
}

// Edits are guarded by the revision the client last read. If two clients both hold revision 3, the
// first edit raises it to 4 and the second, still sending 3, gets 409 together with the current
// group, from which it can try again.
http::Response update(Context& context)
{
    auto group = owned_group(context);
    if (!group)
        return http::fail(group.error());
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    auto revision = http::required_int(*body, "revision", 0, INT32_MAX);
    auto title = http::optional_string(*body, "title", 480);
    if (!revision)
        return http::fail(revision.error());
    if (!title)
        return http::fail(title.error());
    // The first star unwraps the parse result and the second the optional text, so an absent title
    // skips the check.
    if (*title && !valid_title(**title))
        return http::fail(400, "title must have 1 to 120 characters");
    if ((*group)["revision"] != *revision)
        return http::fail(409, "the group changed meanwhile", *group);
    auto& db = context.app.db();
    const std::string group_no = context.params["groupNo"];
    // An absent title binds as null and COALESCE keeps the old one, yet the revision still goes
    // up.
    db.exec("UPDATE collab_groups SET title = COALESCE(?, title), revision = revision + 1 WHERE group_no = ?", *title,
            group_no);
    // The island and its conversation hold their own copies of the title, so they are renamed too.
    // A waiting group has no island yet and skips this.
    if (*title && (*group)["spaceNo"].is_string())
    {
        db.exec("UPDATE spaces SET title = ? WHERE space_no = ?", **title, (*group)["spaceNo"].get<std::string>());
        db.exec("UPDATE conversations SET title = ? WHERE conversation_id = ?", **title,
                (*group)["conversationId"].get<std::string>());
    }
    // Read again so that the answer carries the new title and revision. The dereference relies on
    // owned_group having shown that the caller is a member.
    return http::ok(*group_for(db, group_no, context.user_no));
}

// Any member may add people, not just the owner, provided each of them is the caller's own friend.
http::Response add(Context& context)
{
    auto& db = context.app.db();
    auto group = group_for(db, context.params["groupNo"], context.user_no);
    if (!group)
        return http::fail(group.error());
    if (!current_availability(context).admission_enabled)
        return http::fail(403, "groups take no new members now");
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    auto user_nos = string_list(*body, "userNos", 8);
    if (!user_nos)
        return http::fail(user_nos.error());
    // The whole list is checked before anyone is added, so one stranger among eight turns the
    // request down without a partial join.
    for (const auto& user_no : *user_nos)
    {
        if (!friends::are_friends(db, context.user_no, user_no))
            return http::fail(403, "only friends can be added");
    }
    auto added = add_members(db, context.effects, context.params["groupNo"], *user_nos, context.app.now_ms());
    if (!added)
        return http::fail(added.error());
    return http::ok(*group_for(db, context.params["groupNo"], context.user_no));
}

// No ownership test here: the owner may leave this way too, which is where remove sends an owner
// who names themselves.
http::Response leave(Context& context)
{
    auto left = remove_member(context, context.params["groupNo"], context.user_no);
    return left ? http::ok() : http::fail(left.error());
}

http::Response remove(Context& context)
{
    // a seeded group's details are fixed, but its owner still decides who stays
    auto group = group_for(context.app.db(), context.params["groupNo"], context.user_no);
    // An outsider is answered here, before the ownership test could tell them that the group
    // exists.
    if (!group)
        return http::fail(group.error());
    if ((*group)["ownerUserNo"] != context.user_no)
        return http::fail(403, "only the group's owner can do that");
    if (context.params["userNo"] == context.user_no)
        return http::fail(400, "the owner leaves instead");
    auto removed = remove_member(context, context.params["groupNo"], context.params["userNo"]);
    return removed ? http::ok() : http::fail(removed.error());
}

// Open to every member. Groups without a collab_groups row pass this membership check but are
// refused by invite_link.
http::Response invite(Context& context)
{
    auto group = group_for(context.app.db(), context.params["groupNo"], context.user_no);
    if (!group)
        return http::fail(group.error());
    // Only the exact text "true" forces a new token; any other value keeps an unexpired one.
    const bool regenerate = context.request.query_value("regenerate").value_or("false") == "true";
    auto link = invite_link(context.app.db(), context.params["groupNo"], regenerate, context.app.now_ms());
    return link ? http::ok(*link) : http::fail(link.error());
}

// "availability" and "friends" also fit {groupNo}, and "me" fits {userNo}. The fixed paths are
// registered before those patterns; keep that order unless the router is known to prefer exact
// segments, or leaving could reach remove with "me" as the user number.
void install(app::App&, app::Router& api, app::Router&)
{
    const std::string group = "/api/groups/{groupNo}";
    api.add("GET", "/api/groups/availability", Access::user, availability);
    api.add("GET", "/api/groups", Access::user, list);
    api.add("GET", "/api/groups/friends", Access::user, friends_list);
    api.add("POST", "/api/groups/setup-proposal", Access::user, proposal);
    api.add("POST", "/api/groups", Access::user, create);
    api.add("GET", group, Access::user, get);
    api.add("PATCH", group, Access::user, update);
    api.add("POST", group + "/members", Access::user, add);
    api.add("DELETE", group + "/members/me", Access::user, leave);
    api.add("DELETE", group + "/members/{userNo}", Access::user, remove);
    api.add("POST", group + "/invite", Access::user, invite);
}

LURQ_DEVSERVER_AREA("groups", install);

} // namespace
} // namespace lurq::devserver::groups
