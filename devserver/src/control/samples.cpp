// GET /samples: a real reply of every public read path (path parameters filled with the user's own data) and of
// the messaging writes, each write run in a savepoint that is rolled back, so client schemas can be checked
// against what the server really sends without the data changing.
#include "app/app.hpp"
#include "app/areas.hpp"
#include "auth/sessions.hpp"
#include "db/database.hpp"
#include "http/request.hpp"
#include "im/ids.hpp"

namespace lurq::devserver::control
{
namespace
{

using app::Access;
using app::Context;
using nlohmann::json;

// Puts the URL-encoded value in place of each {name} slot. The search repeats after every
// replacement, so a slot that occurs twice is filled twice; a slot without a value stays in the
// text as it is.
std::string fill(std::string pattern, const std::map<std::string, std::string>& values)
{
    for (const auto& [name, value] : values)
    {
        const std::string slot = "{" + name + "}";
        for (auto at = pattern.find(slot); at != std::string::npos; at = pattern.find(slot))
            pattern.replace(at, slot.size(), http::url_encode(value));
    }
    return pattern;
}

// Makes calls as one user and collects the replies. `values` fills the path slots and may change
// between calls, which then affects the calls after it. The context and user number are
// references, so a Sampler must not outlive the handler that made it.
struct Sampler
{
    Context& context;
    const std::string& user_no;
    std::map<std::string, std::string> values;
    json out = json::object();

    // Sends one request through the app's own dispatcher and files the reply under method and
    // unfilled pattern, such as "GET /api/spaces". The key thus does not depend on the user's ids,
    // and a second call with the same pair replaces the first reply. Pass `roll_back` false only
    // when later calls need what this one wrote.
    json call(const std::string& method, const std::string& pattern, const std::string& query, const json& body,
              bool roll_back = true)
    {
        http::Request request;
        request.method = method;
        http::split_target(fill(pattern, values) + (query.empty() ? "" : "?" + query), request);
        request.headers["host"] = "127.0.0.1:" + std::to_string(context.app.api_port());
        // A null body means that none is set, as for the GET calls; an empty object is still sent
        // as "{}".
        if (!body.is_null())
            request.body = body.dump();
        // Parsing does not throw. A body that is not JSON is stored as null, while the caller gets
        // the discarded value itself.
        const json reply = json::parse(context.app.dispatch_as(user_no, request, roll_back).body, nullptr, false);
        out[method + " " + pattern] = reply.is_discarded() ? json(nullptr) : reply;
        return reply;
    }
};

// Gathers ids from the user's own rows, calls the GET routes with them, then the writes inside a
// rollback scope, and last adds a login reply. The order matters: the writes change the slot
// values that the reads use.
http::Response samples(Context& context)
{
    const std::string user_no = context.request.query_value("userNo").value_or("100001");
    auto& db = context.app.db();
    if (!db.query_one("SELECT 1 FROM users WHERE user_no = ?", user_no))
        return http::fail(404, "no such user");
    // Sorting by the comparison puts groups first whatever their length, since it yields 1 or 0: a
    // GROUP with last_seq 3 is chosen over another type with 900. Only among equals does the
    // higher last_seq decide.
    Sampler sampler{context, user_no, {}};
    // The conversation with the most history the user is in, its newest message, the user's AI chat. The agent's
    // own conversation has calls of its own, so it is not one of these.
    const auto group = db.query_one("SELECT c.conversation_id, c.last_seq, p.participant_id FROM participants p JOIN "
                                    "conversations c ON c.conversation_id = p.conversation_id WHERE p.user_no = ? AND "
                                    "p.left_at IS NULL AND c.type <> 'BIG_OCTOPUS' "
                                    "ORDER BY c.type = 'GROUP' DESC, c.last_seq DESC LIMIT 1",
                                    user_no);
    // This chat is used only for the hide and unhide calls at the end; without one they are left
    // out.
    const auto direct_ai = db.query_one("SELECT c.conversation_id FROM participants p JOIN conversations c ON "
                                        "c.conversation_id = p.conversation_id WHERE p.user_no = ? AND p.left_at IS "
                                        "NULL AND c.type = 'DIRECT_AI' LIMIT 1",
                                        user_no);
    // These keep their empty values when the user is in no fitting conversation. The routes with
    // path slots and all the writes are then skipped.
    std::string conversation_id;
    std::string newest;
    std::string participant_id;
    int64_t last_seq = 0;
    if (group)
    {
        conversation_id = (*group)["conversation_id"].get<std::string>();
        participant_id = (*group)["participant_id"].get<std::string>();
        last_seq = (*group)["last_seq"].get<int64_t>();
        // A conversation without messages leaves `newest` empty.
        if (auto row = db.query_one("SELECT id FROM messages WHERE conversation_id = ? ORDER BY seq DESC LIMIT 1",
                                    conversation_id))
            newest = im::message_id((*row)["id"].get<int64_t>());
        // Assigns the whole map, so it has to come before the single slots added below, which it
        // would otherwise wipe out.
        sampler.values = {{"conversationId", conversation_id}, {"messageId", newest}};
        // The lowest number is taken here and for the group, so repeated runs over the same data
        // pick the same ones. With no group from the wizard, an island "12" gives the group number
        // "g12".
        if (auto space =
                db.query_one("SELECT space_no FROM space_members WHERE user_no = ? ORDER BY space_no LIMIT 1", user_no))
            sampler.values["spaceNo"] = (*space)["space_no"].get<std::string>();
        // a collaboration group of the user: one made through the wizard, else a group island's
        if (auto made = db.query_one("SELECT group_no FROM collab_group_members WHERE user_no = ? ORDER BY group_no "
                                     "LIMIT 1",
                                     user_no))
            sampler.values["groupNo"] = (*made)["group_no"].get<std::string>();
        else if (auto island = db.query_one("SELECT s.space_no FROM spaces s JOIN space_members m ON m.space_no = "
                                            "s.space_no WHERE m.user_no = ? AND s.kind = 'GROUP' ORDER BY s.space_no "
                                            "LIMIT 1",
                                            user_no))
            sampler.values["groupNo"] = "g" + (*island)["space_no"].get<std::string>();
    }
    // Another user's profile card: the first other user who has one.
    if (auto other =
            db.query_one("SELECT user_no FROM profile_cards WHERE user_no <> ? ORDER BY user_no LIMIT 1", user_no))
        sampler.values["userNo"] = (*other)["user_no"].get<std::string>();
    // Keys must equal the route patterns letter for letter; a route not found here is called
    // without a query.
    const std::map<std::string, std::string> queries = {
        {"/api/im/conversations/{conversationId}/messages", "limit=20"},
        {"/api/im/conversations/{conversationId}/messages/around",
         "aroundSeq=" + std::to_string(last_seq) + "&limit=2"},
        {"/api/im/conversations/{conversationId}/messages/search", "keyword=the&limit=5"},
        {"/api/im/conversations/{conversationId}/participants", "avatarScope=global"},
        {"/api/attachment/oss/signature", "scene=message_image&fileName=photo.jpg"},
        {"/api/spaces", "avatarScope=global"},
        {"/api/friend/archive/{spaceNo}/messages", "limit=5"},
        {"/api/friend/archive/{spaceNo}/messages/around", "aroundSeq=1&limit=3"},
        {"/api/friend/archive/{spaceNo}/messages/search", "keyword=the&limit=5"},
    };
    // The archive reads answer only for an island the user archived: sampled with that island, or not at all.
    const auto archived = db.query_one(
        "SELECT space_no FROM space_members WHERE user_no = ? AND archived = 1 ORDER BY space_no LIMIT 1", user_no);
    // Entries read as method, space and pattern. Taking the list from the app means a newly
    // registered GET route is sampled without being named here.
    for (const std::string& route : context.app.api_routes())
    {
        if (route.rfind("GET ", 0) != 0)
            continue;
        const std::string pattern = route.substr(4);
        // A pattern without slots is called whatever its prefix; one with slots must lie under
        // /api/ and needs the ids found with the conversation.
        const bool has_params = pattern.find('{') != std::string::npos;
        // Only JSON answers: pictures, objects and downloads are not for schemas.
        if (has_params && (pattern.rfind("/api/", 0) != 0 || !group))
            continue;
        // A user may have neither a wizard group nor a group island; the slot would then stay
        // unfilled in the path.
        if (pattern.find("{groupNo}") != std::string::npos && !sampler.values.count("groupNo"))
            continue;
        auto query = queries.find(pattern);
        const std::string query_text = query == queries.end() ? "" : query->second;
        if (pattern.rfind("/api/friend/archive/", 0) == 0)
        {
            if (!archived)
                continue;
            // A Sampler of its own, because the main one's `spaceNo` is the user's first island,
            // which need not be the archived one. Its replies are merged into the main result
            // afterwards.
            Sampler archive{context, user_no, {{"spaceNo", (*archived)["space_no"].get<std::string>()}}};
            archive.call("GET", pattern, query_text, nullptr);
            sampler.out.update(archive.out);
            continue;
        }
        sampler.call("GET", pattern, query_text, nullptr);
    }
    if (group)
    {
        // Writes, each rolled back; the endpoint and one sent message stay until the outer scope rolls back.
        db::RollbackScope scope(db);
        // Not rolled back, because the sends and several later writes pass this endpoint's id. The
        // scope above undoes it at the end of the block.
        const json endpoint = sampler.call(
            "POST", "/api/im/endpoints/upsert", "",
            {{"clientType", "WEB"}, {"installId", "app-samples"}, {"deviceFingerprint", "web-samples"}}, false)["data"];
        // A failed upsert may carry no data object; the id is then empty and the later calls still
        // run, so their error replies become the samples.
        const std::string endpoint_id = endpoint.is_object() ? endpoint.value("endpointId", "") : "";
        const json text = {{"conversationId", conversation_id},
                           {"senderEndpointId", endpoint_id},
                           {"senderParticipantId", participant_id},
                           {"clientMessageId", "samples-1"},
                           {"messageType", "TEXT"},
                           {"payloadSchema", "text.v1"},
                           {"payload", {{"text", "A sample"}}},
                           {"quotedMessageId", newest}};
        // Kept as well, so that the calls below have a message of the user's own to act on.
        const json sent = sampler.call("POST", "/api/im/messages/send", "", text, false)["data"];
        // The batch thus holds one client id that was already sent, "samples-1", and one new
        // message without a quote.
        json second = text;
        second["clientMessageId"] = "samples-2";
        second.erase("quotedMessageId");
        sampler.call("POST", "/api/im/messages/sendBatch", "", {{"messages", {text, second}}});
        // From here the slot names the message just sent, or the earlier newest one if the send
        // gave no id.
        sampler.values["messageId"] = sent.is_object() ? sent.value("messageId", newest) : newest;
        // As each of these calls is undone before the next, they do not build on one another: the
        // reactions meet a message that is not recalled.
        sampler.call("POST", "/api/im/messages/{messageId}/recall", "", {{"operatorEndpointId", endpoint_id}});
        sampler.call("POST", "/api/im/messages/{messageId}/reactions/add", "", {{"reactionTypeId", "heart"}});
        sampler.call("POST", "/api/im/messages/{messageId}/reactions/remove", "", {{"reactionTypeId", "heart"}});
        sampler.call("POST", "/api/im/messages/delete-for-me", "",
                     {{"conversationId", conversation_id},
                      {"messageIds", {sampler.values["messageId"]}},
                      {"operatorEndpointId", endpoint_id}});
        // `last_seq` was read before the sample was sent, so this marks as read up to the earlier
        // end of the conversation.
        sampler.call("POST", "/api/im/conversations/{conversationId}/read", "",
                     {{"participantId", participant_id}, {"readSeq", last_seq}});
        sampler.call("POST", "/api/im/conversations/{conversationId}/clear-for-me", "",
                     {{"operatorEndpointId", endpoint_id}});
        sampler.call("PUT", "/api/im/conversations/{conversationId}/notification-settings", "",
                     {{"level", "NONE"}, {"muteUntil", nullptr}});
        sampler.call("POST", "/api/im/conversations/{conversationId}/messages/media", "",
                     {{"messageIds", {sampler.values["messageId"]}}});
        // Asks for the tail after last_seq - 2, held at 0 or more: 40 gives 38, while 1 gives 0.
        // The second item is a fixed id not drawn from the user's rows, so the reply can also show
        // how such an item is answered.
        sampler.call("POST", "/api/im/messages/batch-pull", "",
                     {{"items",
                       {{{"conversationId", conversation_id}, {"afterSeq", std::max<int64_t>(0, last_seq - 2)}},
                        {{"conversationId", "conv-not-yours"}}}},
                      {"limit", 5},
                      {"includeParticipants", true},
                      {"avatarScope", "global"}});
        sampler.call("POST", "/api/im/link-check", "", {{"url", "https://example.com/page"}, {"messageId", newest}});
        if (direct_ai)
        {
            // Points the conversation slot at the AI chat, so a call meant for the main
            // conversation has to stand above this.
            sampler.values["conversationId"] = (*direct_ai)["conversation_id"].get<std::string>();
            sampler.call("POST", "/api/im/conversations/{conversationId}/hide", "", json::object());
            sampler.call("POST", "/api/im/conversations/{conversationId}/unhide", "", json::object());
        }
    }
    // This entry is not dispatched. It is put together from a new session and wrapped in `code`
    // and `data` by hand, and it is added even when the user has no conversation.
    const auto tokens = auth::start_session(context.app, user_no);
    sampler.out["POST /api/auth/verify-email-otp"] = {
        {"code", 0}, {"data", auth::login_response(context.app, user_no, tokens, false)}};
    return http::ok(sampler.out);
}

void install(app::App&, app::Router&, app::Router& control)
{
    control.add("GET", "/samples", Access::anonymous, samples);
}

LURQ_DEVSERVER_AREA("samples", install);

} // namespace
} // namespace lurq::devserver::control
