// Reading messages: pages in three cursor forms, the window around a sequence number, search, the batch pull of
// many conversations, current images and the participant list.
#include <set>

#include "app/app.hpp"
#include "app/areas.hpp"
#include "http/params.hpp"
#include "http/text.hpp"
#include "im/conversations.hpp"
#include "im/ids.hpp"
#include "im/messages.hpp"
#include "im/participants.hpp"
#include "im/records.hpp"

namespace lurq::devserver::im
{
namespace
{

using app::Access;
using app::Context;
using http::k_max_safe_integer;
using nlohmann::json;

// Builds the answer shared by the message pages and the search. The cursor is the seq at the edge
// where reading goes on: with rows 41 to 90 and more to come it is "90" forward and "41" backward.
// This relies on the rows being in ascending seq order.
json page_json(Context& context, const Page& page, bool forward)
{
    json cursor = nullptr;
    // Without further rows, or with an empty page, the cursor stays null and the client stops.
    if (page.has_more && !page.rows.empty())
        cursor = std::to_string((forward ? page.rows.back() : page.rows.front())["seq"].get<int64_t>());
    return {{"items", message_records(context.app.db(), page.rows, context.app.origin_of(context.request))},
            {"nextCursor", cursor},
            {"hasMore", page.has_more}};
}

http::Response messages(Context& context)
{
    auto member = require_member(context.app.db(), context.params["conversationId"], context.user_no);
    if (!member)
        return http::fail(member.error());
    auto after = http::query_int(context.request, "afterSeq", 0, k_max_safe_integer);
    auto before = http::query_int(context.request, "beforeSeq", 0, k_max_safe_integer);
    auto limit = http::query_int(context.request, "limit", 1, 200);
    // The three results are checked before use, and the first bad one in this order decides the
    // error. A parameter that is not given passes, as it is an empty optional inside a good
    // result.
    for (const auto* checked : {&after, &before, &limit})
    {
        if (!*checked)
            return http::fail(checked->error());
    }
    // This tests whether the parameters were given, not their values, so afterSeq=0 counts as
    // given and reads from the start.
    if (*after && *before)
        return http::fail(400, "give afterSeq or beforeSeq, not both");
    // A missing limit means 50, while one outside 1 to 200 has already been refused above.
    const int64_t count = limit->value_or(50);
    auto& db = context.app.db();
    if (*after)
        return http::ok(page_json(context, page_after(db, *member, **after, count), true));
    if (*before)
        return http::ok(page_json(context, page_before(db, *member, **before, count), false));
    // Without a cursor the newest messages are returned. The page counts as backward, so its
    // nextCursor can be sent as beforeSeq to reach older ones.
    return http::ok(page_json(context, newest_page(db, *member, count), false));
}

// Returns the messages on both sides of a seq. As the window can grow in two directions, it
// reports a flag for each side instead of one cursor.
http::Response messages_around(Context& context)
{
    auto member = require_member(context.app.db(), context.params["conversationId"], context.user_no);
    if (!member)
        return http::fail(member.error());
    auto seq = http::query_int(context.request, "aroundSeq", 1, k_max_safe_integer);
    auto limit = http::query_int(context.request, "limit", 0, 100);
    if (!seq || !limit)
        return http::fail(!seq ? seq.error() : limit.error());
    // A missing aroundSeq is not an error for query_int, so it must be caught here before the
    // double dereference below.
    if (!*seq)
        return http::fail(400, "aroundSeq is required");
    const Around found = around(context.app.db(), *member, **seq, limit->value_or(20));
    return http::ok({{"items", message_records(context.app.db(), found.rows, context.app.origin_of(context.request))},
                     {"hasMoreBefore", found.has_before},
                     {"hasMoreAfter", found.has_after}});
}

http::Response messages_search(Context& context)
{
    auto member = require_member(context.app.db(), context.params["conversationId"], context.user_no);
    if (!member)
        return http::fail(member.error());
    const std::string keyword = context.request.query_value("keyword").value_or("");
    // A missing keyword becomes an empty text and is refused together with one made of spaces. The
    // length counts code points, not bytes, so 100 Chinese characters pass although they take 300
    // bytes in UTF-8. The keyword is passed on with its outer spaces.
    if (keyword.find_first_not_of(' ') == std::string::npos || http::code_point_count(keyword) > 100)
        return http::fail(400, "keyword must hold 1 to 100 characters");
    auto before = http::query_int(context.request, "beforeSeq", 0, k_max_safe_integer);
    auto limit = http::query_int(context.request, "limit", 1, 100);
    if (!before || !limit)
        return http::fail(!before ? before.error() : limit.error());
    // beforeSeq may be empty here and goes to the search as it is. Results page backward, so
    // nextCursor is the seq of the first row.
    return http::ok(
        page_json(context, search(context.app.db(), *member, keyword, *before, limit->value_or(20)), false));
}

http::Response participants(Context& context)
{
    auto member = require_member(context.app.db(), context.params["conversationId"], context.user_no);
    if (!member)
        return http::fail(member.error());
    // The caller's own participant id is passed along with the conversation, both taken from the
    // membership and not from the request.
    return http::ok(participants_json(context.app.db(), member->conversation_id, member->participant_id));
}

/// One result per asked conversation; a conversation that cannot be read is "FORBIDDEN", a malformed item
/// "BAD_REQUEST": the batch as a whole never fails on one of them.
http::Response batch_pull(Context& context)
{
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    const auto items = body->find("items");
    if (items == body->end() || !items->is_array())
        return http::fail(400, "items must be a list");
    if (items->size() > 100)
        return http::fail(400, "at most 100 conversations per batch");
    // The limit and the participant switch apply to the whole batch, so a bad value here fails the
    // request, unlike a bad item below.
    auto limit = http::optional_int(*body, "limit", 1, 100);
    auto with_participants = http::optional_bool(*body, "includeParticipants");
    if (!limit || !with_participants)
        return http::fail(!limit ? limit.error() : with_participants.error());
    auto& db = context.app.db();
    const std::string origin = context.app.origin_of(context.request);
    // Results keep the order of the request and duplicates are not merged, so the result at an
    // index answers the item at that index.
    json results = json::array();
    for (const auto& item : *items)
    {
        auto conversation_id = http::required_string(item, "conversationId", 128);
        auto after = http::optional_int(item, "afterSeq", 0, k_max_safe_integer);
        // The result starts out complete with empty values, so a refused item has the same fields
        // as a good one. An unreadable conversationId is echoed as an empty text.
        json result = {{"conversationId", conversation_id ? *conversation_id : std::string()},
                       {"status", "OK"},
                       {"items", json::array()},
                       {"hasMore", false},
                       {"myParticipantId", ""},
                       {"participants", json::array()}};
        if (!conversation_id || !after)
        {
            result["status"] = "BAD_REQUEST";
            results.push_back(result);
            continue;
        }
        // Whatever the reason for the refusal, the client sees the same status, so it can't tell
        // an unknown conversation from one it is not in.
        auto member = require_member(db, *conversation_id, context.user_no);
        if (!member)
        {
            result["status"] = "FORBIDDEN";
            results.push_back(result);
            continue;
        }
        // With afterSeq the item catches up forward from that point, and 0 counts as given.
        // Without it the newest page is returned, as a first load needs.
        const Page page = *after ? page_after(db, *member, **after, limit->value_or(50))
                                 : newest_page(db, *member, limit->value_or(50));
        result["items"] = message_records(db, page.rows, origin);
        result["hasMore"] = page.has_more;
        result["myParticipantId"] = member->participant_id;
        // When participants were not asked for, the empty list set above stays.
        if (with_participants->value_or(false))
            result["participants"] =
                participants_json(db, member->conversation_id, member->participant_id)["participants"];
        results.push_back(result);
    }
    return http::ok({{"results", results}});
}

// Gives the current image of the listed messages. The answer may be shorter than the request and
// carries the id with each image, so clients must match by messageId and not by position.
http::Response media(Context& context)
{
    auto member = require_member(context.app.db(), context.params["conversationId"], context.user_no);
    if (!member)
        return http::fail(member.error());
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    const auto ids = body->find("messageIds");
    if (ids == body->end() || !ids->is_array() || ids->size() > 100)
        return http::fail(400, "messageIds must be a list of at most 100 ids");
    std::set<std::string> seen;
    json items = json::array();
    for (const auto& id : *ids)
    {
        // An entry that is not a text fails the whole request, while a text that is no valid id is
        // merely skipped below.
        if (!id.is_string())
            return http::fail(400, "messageIds must be texts");
        // A repeated id is answered once, at the place where it first appeared.
        if (!seen.insert(id.get<std::string>()).second)
            continue;
        const auto row_id = parse_message_id(id.get<std::string>());
        // The lookup is tied to the member, so an id is not enough to read a message. Unparsable
        // ids, rows not visible to the member and terminal messages are left out without an error.
        const auto row = row_id ? visible_row(context.app.db(), *member, *row_id) : std::nullopt;
        if (!row || terminal_status((*row)["status"].get<std::string>()))
            continue;
        const json image = shown_image((*row)["payload"]);
        // A message without an image gives null and is left out as well.
        if (!image.is_null())
            items.push_back({{"messageId", id}, {"image", image}});
    }
    return http::ok({{"items", items}});
}

void install(app::App&, app::Router& api, app::Router&)
{
    // The conversation routes share this prefix, which supplies the conversationId that their
    // handlers read. The batch route stands apart because its ids come in the body.
    const std::string conversation = "/api/im/conversations/{conversationId}";
    api.add("GET", conversation + "/messages", Access::user, messages);
    api.add("GET", conversation + "/messages/around", Access::user, messages_around);
    api.add("GET", conversation + "/messages/search", Access::user, messages_search);
    api.add("POST", conversation + "/messages/media", Access::user, media);
    api.add("GET", conversation + "/participants", Access::user, participants);
    api.add("POST", "/api/im/messages/batch-pull", Access::user, batch_pull);
}

LURQ_DEVSERVER_AREA("im-read", install);

} // namespace
} // namespace lurq::devserver::im
