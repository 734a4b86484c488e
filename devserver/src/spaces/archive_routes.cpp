// The archive of a former friend's island: what the user kept when removing the friend, readable by that user
// alone (pages, search, the window around a message) until they remove it.
#include "app/app.hpp"
#include "app/areas.hpp"
#include "http/params.hpp"
#include "http/text.hpp"
#include "im/conversations.hpp"
#include "im/membership.hpp"
#include "im/messages.hpp"
#include "im/participants.hpp"
#include "im/records.hpp"

namespace lurq::devserver::spaces
{
namespace
{

using app::Access;
using app::Context;
using http::k_max_safe_integer;
using nlohmann::json;

constexpr int64_t k_page_max = 100;
constexpr int64_t k_search_max = 50;
constexpr int64_t k_around_max = 61;

/// The caller's place in the group conversation of an island they archived. Anyone else (a member who did not
/// archive it, a stranger, an unknown island) gets the same 404, so the answer tells nothing about the island.
util::result<im::Member> archive_member(Context& context)
{
    auto& db = context.app.db();
    const auto row =
        db.query_one("SELECT s.group_conversation_id FROM spaces s JOIN space_members m ON m.space_no = s.space_no "
                     "WHERE s.space_no = ? AND m.user_no = ? AND m.archived = 1",
                     context.params["spaceNo"], context.user_no);
    if (!row)
        return util::make_error("not_found", "no archive of that island");
    auto member = im::require_member(db, (*row)["group_conversation_id"].get<std::string>(), context.user_no);
    if (!member)
        return util::make_error("not_found", "no archive of that island");
    return member;
}

json page_json(Context& context, const im::Page& page)
{
    json cursor = nullptr;
    if (page.has_more && !page.rows.empty())
        cursor = std::to_string(page.rows.front()["seq"].get<int64_t>());
    return {{"items", im::message_records(context.app.db(), page.rows, context.app.origin_of(context.request))},
            {"nextCursor", cursor},
            {"hasMore", page.has_more}};
}

/// Newest first page, or the page before `beforeSeq`; both carry who wrote what (the page has no other way to
/// name the senders once the friend is gone).
http::Response messages(Context& context)
{
    auto member = archive_member(context);
    if (!member)
        return http::fail(member.error());
    auto before = http::query_int(context.request, "beforeSeq", 1, k_max_safe_integer);
    auto limit = http::query_int(context.request, "limit", 1, k_page_max);
    if (!before || !limit)
        return http::fail(!before ? before.error() : limit.error());
    auto& db = context.app.db();
    const int64_t count = limit->value_or(30);
    const im::Page page = *before ? im::page_before(db, *member, **before, count) : im::newest_page(db, *member, count);
    json answer = page_json(context, page);
    const json people = im::participants_json(db, member->conversation_id, member->participant_id);
    answer["myParticipantId"] = people["myParticipantId"];
    answer["participants"] = people["participants"];
    return http::ok(answer);
}

http::Response search(Context& context)
{
    auto member = archive_member(context);
    if (!member)
        return http::fail(member.error());
    const std::string keyword = context.request.query_value("keyword").value_or("");
    if (keyword.find_first_not_of(' ') == std::string::npos || http::code_point_count(keyword) > 100)
        return http::fail(400, "keyword must hold 1 to 100 characters");
    auto before = http::query_int(context.request, "beforeSeq", 1, k_max_safe_integer);
    auto limit = http::query_int(context.request, "limit", 1, k_search_max);
    if (!before || !limit)
        return http::fail(!before ? before.error() : limit.error());
    return http::ok(page_json(context, im::search(context.app.db(), *member, keyword, *before, limit->value_or(20))));
}

/// `limit` is the size of the whole window, the chosen message in its middle.
http::Response around(Context& context)
{
    auto member = archive_member(context);
    if (!member)
        return http::fail(member.error());
    auto seq = http::query_int(context.request, "aroundSeq", 1, k_max_safe_integer);
    auto limit = http::query_int(context.request, "limit", 1, k_around_max);
    if (!seq || !limit)
        return http::fail(!seq ? seq.error() : limit.error());
    if (!*seq)
        return http::fail(400, "aroundSeq is required");
    const int64_t per_side = (limit->value_or(15) - 1) / 2;
    const im::Around found = im::around(context.app.db(), *member, **seq, per_side);
    return http::ok(
        {{"items", im::message_records(context.app.db(), found.rows, context.app.origin_of(context.request))},
         {"hasMoreBefore", found.has_before},
         {"hasMoreAfter", found.has_after}});
}

/// Removing the archive takes the user out of the island for good.
http::Response remove(Context& context)
{
    auto member = archive_member(context);
    if (!member)
        return http::fail(member.error());
    im::depart_island(context, *member->space_no, context.user_no);
    return http::ok();
}

void install(app::App&, app::Router& api, app::Router&)
{
    const std::string base = "/api/friend/archive/{spaceNo}";
    api.add("GET", base + "/messages", Access::user, messages);
    api.add("GET", base + "/messages/search", Access::user, search);
    api.add("GET", base + "/messages/around", Access::user, around);
    api.add("POST", base + "/remove", Access::user, remove);
}

LURQ_DEVSERVER_AREA("friend-archive", install);

} // namespace
} // namespace lurq::devserver::spaces
