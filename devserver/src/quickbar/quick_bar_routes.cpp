// The personal quick bar: one default set per user and, in the "v5" shape, sets of their own per chat, each
// guarded by an entity tag. Failures come as envelope codes: 409 a stale or unexpected tag, 428 a write
// without one, 400 a set that breaks the rules. Control switches: the older "v4.1" shape (no chats), chat
// paths answering HTTP 404, writes that are kept at once but answered only after a stall (longer than the
// client's 10 s timeout, so it gives up and reads again), and writes from elsewhere that move a tag.

#include "app/app.hpp"
#include "app/areas.hpp"
#include "http/params.hpp"

#include <regex>
#include <set>

namespace lurq::devserver::quickbar
{
namespace
{

using app::Access;
using app::Context;
using nlohmann::json;

// The error text in refuse_pins spells this number out, so the two must change together.
constexpr size_t k_max_pins = 5;
constexpr int64_t k_chat_limit = 200;
constexpr int64_t k_max_stall_ms = 60'000;

// The fallback replaces a missing row or unparsable text but is not merged in: a stored value that
// parses is returned as it stands, so callers rely on save having been given every key.
json load(app::App& app, const std::string& user_no, const char* name, json fallback)
{
    auto row = app.db().query_one("SELECT value FROM user_flags WHERE user_no = ? AND name = ?", user_no, name);
    if (!row)
        return fallback;
    auto parsed = json::parse((*row)["value"].get<std::string>(), nullptr, false);
    return parsed.is_discarded() ? fallback : parsed;
}

// Replaces the whole value, so a caller must change a loaded copy and save that; whatever it
// leaves out is lost.
void save(app::App& app, const std::string& user_no, const char* name, const json& value)
{
    app.db().exec("INSERT OR REPLACE INTO user_flags (user_no, name, value) VALUES (?, ?, ?)", user_no, name,
                  value.dump());
}

json bar_of(app::App& app, const std::string& user_no)
{
    // A null etag means no default set has been written yet, which check_tag relies on. The chats
    // start as an object so that they can be searched and walked before the first write.
    return load(app, user_no, "quick_bar",
                {{"serial", 0}, {"pinned", nullptr}, {"etag", nullptr}, {"chats", json::object()}});
}

json config_of(app::App& app, const std::string& user_no)
{
    // Stored under its own name beside the bar, so a change of shape leaves the pins alone: chat
    // sets hidden by "v4.1" show again once "v5" is back.
    return load(app, user_no, "quick_bar_config", {{"shape", "v5"}, {"chatPaths404", false}, {"stallMs", 0}});
}

/// A write's answer, held back by the stall switch; the write itself is already stored.
http::Response answer_write(app::App& app, const std::string& user_no, json data)
{
    http::Response response = http::ok(std::move(data));
    // set_config limits the stall to 0 to 60000, so the cast keeps its value. The setting belongs
    // to one user and does not slow the others.
    response.delay_ms = unsigned(config_of(app, user_no).value("stallMs", int64_t{0}));
    return response;
}

// Raises the serial in the caller's bar and makes the tag from it: serial 3 becomes 4 and gives
// "qb-4". This happens in memory only, so the caller must save the same bar, or the tag would be
// handed out again. The default set and the chat sets share the serial, so a tag names one write
// within a user's bar.
std::string next_etag(json& bar)
{
    const int64_t serial = bar.value("serial", int64_t{0}) + 1;
    bar["serial"] = serial;
    return "qb-" + std::to_string(serial);
}

bool valid_id(const std::string& id)
{
    // A plain id has 1 to 32 characters and starts with a letter; underscores are allowed but
    // hyphens are not. The other form is "app:" and 2 to 64 characters, with hyphens but no
    // underscores: app:focus-timer passes, app:x is too short. Both patterns are compiled once, on
    // first use.
    static const std::regex feature("^[a-z][a-z0-9_]{0,31}$");
    static const std::regex app_id("^app:[a-z0-9][a-z0-9-]{1,63}$");
    return std::regex_match(id, feature) || std::regex_match(id, app_id);
}

/// Why a write body is refused (400), or nothing when its pinned list keeps the rules.
std::optional<http::Response> refuse_pins(const json& body)
{
    if (body.value("v", 0) != 1)
        return http::fail(400, "v must be 1");
    const auto it = body.find("pinned");
    // An empty list passes. It stores a set without pins, which differs from the null of a bar
    // never written.
    if (it == body.end() || !it->is_array() || it->size() > k_max_pins)
        return http::fail(400, "pinned must list at most 5 ids");
    std::set<std::string> seen;
    // The order matters: is_string() guards the conversions, which throw on other types, and
    // insert runs last, its `second` being false for an id already seen. A list with the same id
    // twice is refused at the second one.
    for (const auto& id : *it)
        if (!id.is_string() || !valid_id(id.get<std::string>()) || !seen.insert(id.get<std::string>()).second)
            return http::fail(400, "pinned holds an invalid or repeated id");
    return std::nullopt;
}

/// The write's precondition against the current tag (null: nothing stored yet).
std::optional<http::Response> check_tag(const http::Request& request, const json& current)
{
    const std::string if_match = request.header("if-match");
    const std::string if_none = request.header("if-none-match");
    if (if_match.empty() && if_none.empty())
        return http::fail(428, "If-Match or If-None-Match is required");
    // If-None-Match wins when both headers are given, and its value is not looked at: any text
    // means "create only" and passes just when nothing is stored.
    if (!if_none.empty())
        return current.is_null() ? std::nullopt : std::optional(http::fail(409, "the set exists already"));
    // The null test comes first because reading null as a string throws. Once qb-3 has been
    // replaced by qb-4, a client still sending qb-3 gets the 409.
    if (current.is_null() || if_match != current.get<std::string>())
        return http::fail(409, "the set changed since it was read");
    return std::nullopt;
}

json record(app::App& app, const std::string& user_no)
{
    const json bar = bar_of(app, user_no);
    json out = {{"v", 1}, {"pinned", bar["pinned"]}, {"etag", bar["etag"]}};
    // The older shape leaves out both chat keys instead of sending them empty, even when chat sets
    // are stored.
    if (config_of(app, user_no)["shape"] == "v5")
    {
        json chats = json::array();
        for (const auto& [id, chat] : bar["chats"].items())
            chats.push_back({{"conversationId", id}, {"v", 1}, {"pinned", chat["pinned"]}, {"etag", chat["etag"]}});
        out["chats"] = chats;
        out["chatLimit"] = k_chat_limit;
    }
    return out;
}

http::Response get_bar(Context& context)
{
    return http::ok(record(context.app, context.user_no));
}

http::Response put_default(Context& context)
{
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    json bar = bar_of(context.app, context.user_no);
    // The tag is judged before the pins, so a stale write with a bad list gets 409 and not 400.
    // Until the first default write the tag is null, so that write has to use If-None-Match.
    if (auto refused = check_tag(context.request, bar["etag"]))
        return *refused;
    if (auto refused = refuse_pins(*body))
        return *refused;
    bar["pinned"] = (*body)["pinned"];
    bar["etag"] = next_etag(bar);
    save(context.app, context.user_no, "quick_bar", bar);
    // The record is read back after the save, so the answer shows what is stored, chat sets
    // included in the "v5" shape.
    return answer_write(context.app, context.user_no, record(context.app, context.user_no));
}

std::optional<http::Response> chat_paths_gone(Context& context)
{
    const json config = config_of(context.app, context.user_no);
    // The older shape closes the chat paths whatever chatPaths404 says; in "v5" that switch
    // decides.
    if (config["shape"] != "v5" || config.value("chatPaths404", false))
        return http::fail(404u, 404, "not found");
    return std::nullopt;
}

http::Response put_chat(Context& context)
{
    if (auto gone = chat_paths_gone(context))
        return *gone;
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    const std::string id = context.params["conversationId"];
    json bar = bar_of(context.app, context.user_no);
    // A chat without its own set counts as a null tag, so its first write needs If-None-Match even
    // when a default exists. contains() is asked first because operator[] would insert an empty
    // entry for the id.
    const json current = bar["chats"].contains(id) ? bar["chats"][id]["etag"] : json();
    if (auto refused = check_tag(context.request, current))
        return *refused;
    if (auto refused = refuse_pins(*body))
        return *refused;
    const json pinned = (*body)["pinned"];
    // next_etag raises the serial in this same bar, so the save below keeps the set, its tag and
    // the serial together.
    bar["chats"][id] = {{"pinned", pinned}, {"etag", next_etag(bar)}};
    save(context.app, context.user_no, "quick_bar", bar);
    return answer_write(context.app, context.user_no,
                        {{"conversationId", id},
                         {"v", 1},
                         {"pinned", pinned},
                         {"etag", bar["chats"][id]["etag"]},
                         {"evicted", json::array()}});
}

http::Response delete_chat(Context& context)
{
    if (auto gone = chat_paths_gone(context))
        return *gone;
    const std::string id = context.params["conversationId"];
    json bar = bar_of(context.app, context.user_no);
    // Deleting a missing set is a success with deleted false, so a client that lost the first
    // answer can repeat the call. This comes before the tag test and is answered without the
    // stall.
    if (!bar["chats"].contains(id))
        return http::ok({{"conversationId", id}, {"deleted", false}});
    // check_tag is not used here, so an empty If-Match simply fails to match and gives 409 rather
    // than 428.
    if (context.request.header("if-match") != bar["chats"][id]["etag"].get<std::string>())
        return http::fail(409, "the set changed since it was read");
    // The serial stays as it is. If it stands at 5, a new set for this chat gets qb-6, and the
    // deleted set's tag cannot match it.
    bar["chats"].erase(id);
    save(context.app, context.user_no, "quick_bar", bar);
    return answer_write(context.app, context.user_no, {{"conversationId", id}, {"deleted", true}});
}

/// Makes a chat's own set the default and drops it from the chat: both tags must be the ones last read.
http::Response promote_chat(Context& context)
{
    if (auto gone = chat_paths_gone(context))
        return *gone;
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    const std::string id = context.params["conversationId"];
    json bar = bar_of(context.app, context.user_no);
    if (!bar["chats"].contains(id))
        return http::fail(409, "the chat has no set of its own");
    const json chat_etag = body->value("chatEtag", json());
    const json default_etag = body->value("defaultEtag", json());
    // A tag missing from the body reads as null. That never matches a chat set's tag, but it is
    // the right defaultEtag while no default has been written.
    if (chat_etag != bar["chats"][id]["etag"] || default_etag != bar["etag"])
        return http::fail(409, "a set changed since it was read");
    // The pins must be copied before the chat's entry is erased. With the serial at 5 the default
    // gets qb-6, and the single save makes the new default and the removal take effect together.
    bar["pinned"] = bar["chats"][id]["pinned"];
    bar["etag"] = next_etag(bar);
    bar["chats"].erase(id);
    save(context.app, context.user_no, "quick_bar", bar);
    return answer_write(context.app, context.user_no,
                        {{"default", {{"v", 1}, {"pinned", bar["pinned"]}, {"etag", bar["etag"]}}},
                         {"conversationId", id},
                         {"deleted", true}});
}

/// Control: {userNo, shape? ("v5" | "v4.1"), chatPaths404?, stallMs? (0 to 60000; 0 answers at once)}.
http::Response set_config(Context& context)
{
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    auto user = http::required_string(*body, "userNo", 32);
    if (!user)
        return http::fail(user.error());
    // Starts from the stored config, so fields the body omits keep their setting. The edits stay
    // in this copy until the save, so a refused shape or stall changes nothing.
    json config = config_of(context.app, *user);
    if (body->contains("shape"))
    {
        if ((*body)["shape"] != "v5" && (*body)["shape"] != "v4.1")
            return http::fail(400, "shape must be v5 or v4.1");
        config["shape"] = (*body)["shape"];
    }
    if (body->contains("chatPaths404"))
        config["chatPaths404"] = body->value("chatPaths404", false);
    if (body->contains("stallMs"))
    {
        auto stall = http::optional_int(*body, "stallMs", 0, k_max_stall_ms);
        if (!stall)
            return http::fail(stall.error());
        config["stallMs"] = stall->value_or(0);
    }
    save(context.app, *user, "quick_bar_config", config);
    return http::ok(config);
}

/// Control: {userNo, pinned, conversationId?}: another device writes, so the tag moves.
http::Response external_write(Context& context)
{
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    auto user = http::required_string(*body, "userNo", 32);
    if (!user)
        return http::fail(user.error());
    // refuse_pins demands v = 1, which control callers need not send, so it is filled in to put
    // the list under the same rules as a client's write.
    json with_v = *body;
    with_v["v"] = 1;
    if (auto refused = refuse_pins(with_v))
        return *refused;
    const json pinned = with_v["pinned"];
    json bar = bar_of(context.app, *user);
    // No tag is checked, so the write goes through whatever is stored, and a client holding the
    // replaced set's old tag gets a 409 on its next write.
    const std::string etag = next_etag(bar);
    // A conversationId that is not a string, null included, counts as absent and the default set
    // is written.
    if (body->contains("conversationId") && (*body)["conversationId"].is_string())
        bar["chats"][(*body)["conversationId"].get<std::string>()] = {{"pinned", pinned}, {"etag", etag}};
    else
    {
        bar["pinned"] = pinned;
        bar["etag"] = etag;
    }
    save(context.app, *user, "quick_bar", bar);
    // Answered directly and not through answer_write, so the user's stall does not hold it back.
    // In the "v4.1" shape a chat write is stored but does not show in this answer.
    return http::ok(record(context.app, *user));
}

void install(app::App&, app::Router& api, app::Router& control)
{
    api.add("GET", "/api/me/quick-bar", Access::user, get_bar);
    api.add("PUT", "/api/me/quick-bar", Access::user, put_default);
    api.add("PUT", "/api/me/quick-bar/chats/{conversationId}", Access::user, put_chat);
    api.add("DELETE", "/api/me/quick-bar/chats/{conversationId}", Access::user, delete_chat);
    api.add("POST", "/api/me/quick-bar/chats/{conversationId}/promote", Access::user, promote_chat);
    control.add("POST", "/quick-bar/config", Access::anonymous, set_config);
    control.add("POST", "/quick-bar/external", Access::anonymous, external_write);
}

LURQ_DEVSERVER_AREA("quick-bar", install);

} // namespace
} // namespace lurq::devserver::quickbar
