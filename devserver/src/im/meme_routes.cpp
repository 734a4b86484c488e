// Stickers: the preset catalogue, the user's custom stickers (upload through a signed PUT, delete, move to the
// front, clone) and their pictures.
#include <map>
#include <mutex>

#include "app/app.hpp"
#include "app/areas.hpp"
#include "http/params.hpp"
#include "im/fixtures.hpp"
#include "im/ids.hpp"
#include "im/memes.hpp"
#include "im/png.hpp"

namespace lurq::devserver::im
{
namespace
{

using app::Access;
using app::Context;
using nlohmann::json;

// media_fault treats these limits as inclusive: a width of 512 passes and 513 is refused. The last
// three apply to MOTION media only.
constexpr int64_t k_max_dimension = 512;
constexpr int64_t k_max_duration_ms = 30000;
constexpr int64_t k_max_frame_rate = 50;
constexpr int64_t k_max_frames = 600;
// Of the two animated limits a client may name, the stand-in holds the server's 10 MiB one.
constexpr int64_t k_max_motion_bytes = 10485760;
constexpr int64_t k_max_still_bytes = 262144;
// Comes to 10485760 + 1024 = 10486784 bytes. The slack lets a body slightly over the largest
// motion file reach put_upload, which then answers with its own size mismatch.
constexpr size_t k_put_body_limit = size_t(k_max_motion_bytes) + 1024;

// One announced upload between its three calls: upload_session creates it, put_upload fills in the
// bytes and complete takes it out of the map. The facts carry only kind and type until then; id,
// file name and path come from register_custom_meme.
struct Session
{
    std::string user_no;
    std::string token;
    MemeFacts facts;
    int64_t size = 0;
    // Empty until the PUT has succeeded, which is how complete tells a missing upload from a
    // finished one.
    std::optional<std::string> bytes;
};

/// What tests switch: the per-user limit and a failure status per call ("default", "move-to-front", "delete",
/// "clone").
struct Switches
{
    // Compared with the length of the stored list, in which the fixture memes count too. A user
    // without a saved list starts with three, so a limit of 3 already refuses that user's first
    // upload.
    int64_t limit = 300;
    std::map<std::string, int> failures;
};

// Shared by the handlers in this file. The mutex guards both the sessions and the switches and is
// not recursive, so code that holds it must not call injected_failure or current_limit, which lock
// it themselves.
struct State
{
    std::mutex mutex;
    std::map<std::string, Session> sessions;
    Switches switches;
};

// Built on first use and handed out by reference, as the mutex makes the struct impossible to
// copy. Callers take the lock, not this function.
State& state()
{
    static State instance;
    return instance;
}

// Returns a ready error response when a test has set a status for this call name, and nullopt when
// the handler should go on. Handlers ask before they read or change a list, so an injected failure
// leaves the data as it was.
std::optional<http::Response> injected_failure(const std::string& call)
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    const auto found = s.switches.failures.find(call);
    if (found == s.switches.failures.end())
        return std::nullopt;
    return http::fail(found->second, "injected " + call + " failure");
}

int64_t current_limit()
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.switches.limit;
}

// Shared by upload, completion and clone so that the three give the same status and text.
http::Response limit_reached()
{
    return http::fail(400, "custom meme limit reached");
}

http::Response default_catalogue(Context& context)
{
    if (auto failure = injected_failure("default"))
        return *failure;
    return http::ok(preset_groups(context.app.origin_of(context.request)));
}

// Appends the user's own group to the presets, in the order of the saved list. Ids that find_meme
// does not know are left out of the answer but stay in the list.
http::Response full_catalogue(Context& context)
{
    const std::string origin = context.app.origin_of(context.request);
    json groups = preset_groups(origin);
    json memes = json::array();
    for (int64_t id : custom_list(context.app.db(), context.user_no))
    {
        if (auto meme = find_meme(id))
            memes.push_back(meme_json(*meme, origin));
    }
    // Written out here rather than through group_json because this group has the extra "custom"
    // field and a null icon.
    groups.push_back({{"id", 0}, {"name", "custom"}, {"custom", true}, {"iconUrl", nullptr}, {"memes", memes}});
    return http::ok(groups);
}

// A missing or non-numeric field counts as 0. That fails the size and dimension checks but passes
// the upper limits on duration, frame rate and frame count, so those three are optional. Fractions
// are cut off: a width of 0.5 becomes 0 and is refused.
int64_t number(const json& media, const char* name)
{
    const auto it = media.find(name);
    return it != media.end() && it->is_number() ? it->get<int64_t>() : 0;
}

/// The checks the server makes before it hands out an upload address; the texts are the ones clients classify.
std::optional<std::string> media_fault(const std::string& kind, const json& media)
{
    // The type is tested first because value() with a text default throws when the field holds
    // something other than a string. A wrong type thus becomes "" and is refused as a content
    // type.
    const std::string type = media.value("contentType", json("")).is_string() ? media.value("contentType", "") : "";
    const bool motion = kind == "MOTION";
    if (motion ? (type != "image/webp" && type != "image/gif") : type != "image/webp")
        return "media.contentType not allowed";
    const int64_t size = number(media, "size");
    if (size <= 0)
        return "media size invalid";
    // The limit depends on the kind: 300000 bytes pass for MOTION but exceed the 262144 allowed
    // for a still.
    if (size > (motion ? k_max_motion_bytes : k_max_still_bytes))
        return "media size exceeds " + std::to_string(motion ? k_max_motion_bytes : k_max_still_bytes);
    const int64_t width = number(media, "width");
    const int64_t height = number(media, "height");
    if (width <= 0 || height <= 0)
        return "dimensions invalid";
    if (width > k_max_dimension || height > k_max_dimension)
        return "dimensions exceed " + std::to_string(k_max_dimension);
    // Stills are done here; their duration and frame fields are ignored even when present.
    if (!motion)
        return std::nullopt;
    if (number(media, "durationMs") > k_max_duration_ms)
        return "durationMs exceeds " + std::to_string(k_max_duration_ms);
    if (number(media, "frameRate") > k_max_frame_rate)
        return "frameRate exceeds " + std::to_string(k_max_frame_rate);
    if (number(media, "frameCount") > k_max_frames)
        return "frame count invalid";
    return std::nullopt;
}

// First step of an upload: checks what the client announces, stores it as a session and returns
// the address and headers for the PUT. Nothing is added to the user's list yet.
http::Response upload_session(Context& context)
{
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    const std::string kind = body->value("mediaKind", json("")).is_string() ? body->value("mediaKind", "") : "";
    if (kind != "MOTION" && kind != "STATIC_IMAGE")
        return http::fail(400, "mediaKind must be MOTION or STATIC_IMAGE");
    const auto media = body->find("media");
    if (media == body->end() || !media->is_object())
        return http::fail(400, "media must be an object");
    // Refuses early, before any bytes are sent. Open sessions are not counted, so complete has to
    // check the limit again.
    if (int64_t(custom_list(context.app.db(), context.user_no).size()) >= current_limit())
        return limit_reached();
    if (auto fault = media_fault(kind, *media))
        return http::fail(400, *fault);
    Session session;
    session.user_no = context.user_no;
    session.token = random_id("put-");
    session.size = number(*media, "size");
    session.facts.media_kind = kind;
    session.facts.media_type = media->value("contentType", "");
    const std::string id = random_id("mus-");
    // The address holds only the session id. The token travels in a header, and put_upload wants
    // both.
    const std::string url = context.app.origin_of(context.request) + "/lurq/meme/upload/" + id;
    json headers = {{"Content-Type", session.facts.media_type}, {"X-Lurq-Upload-Token", session.token}};
    {
        // The block keeps the lock to the insertion alone. The headers are built before it because
        // the session's strings are moved away here.
        auto& s = state();
        std::lock_guard lock(s.mutex);
        s.sessions[id] = std::move(session);
    }
    return http::ok({{"sessionId", id}, {"signatures", {{"media", {{"url", url}, {"headers", headers}}}}}});
}

/// The signed PUT: the session's token and content type must come back, and exactly the announced bytes.
http::Response put_upload(Context& context)
{
    // Held for the whole handler, since found and session point into the map and complete could
    // otherwise erase the entry meanwhile.
    auto& s = state();
    std::lock_guard lock(s.mutex);
    const auto found = s.sessions.find(context.params["sessionId"]);
    // An unknown session and a wrong token give the same answer. The route has no signed-in user,
    // so this token is what ties the PUT to its session.
    if (found == s.sessions.end() || found->second.token != context.request.header("x-lurq-upload-token"))
        return http::fail(403, "signature does not match");
    Session& session = found->second;
    if (context.request.header("content-type") != session.facts.media_type)
        return http::fail(400, "content-type not allowed");
    if (int64_t(context.request.body.size()) != session.size)
        return http::fail(400, "uploaded media size does not match the session");
    // Repeating the PUT before completion replaces the bytes, under the same type and size checks.
    session.bytes = context.request.body;
    return http::ok();
}

// Last step of an upload: turns a filled session into a registered meme at the front of the user's
// list.
http::Response complete(Context& context)
{
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    auto id = http::required_string(*body, "sessionId", 64);
    if (!id)
        return http::fail(id.error());
    Session session;
    {
        auto& s = state();
        std::lock_guard lock(s.mutex);
        const auto found = s.sessions.find(*id);
        // A session of another user is answered like one that does not exist.
        if (found == s.sessions.end() || found->second.user_no != context.user_no)
            return http::fail(404, "no such upload session");
        if (!found->second.bytes)
            return http::fail(400, "uploaded media is missing");
        // Moved out and erased under one lock, so of two calls with the same session id only one
        // can register a meme; the other gets 404. The lock is released before current_limit needs
        // it.
        session = std::move(found->second);
        s.sessions.erase(found);
    }
    auto& db = context.app.db();
    auto list = custom_list(db, context.user_no);
    if (int64_t(list.size()) >= current_limit())
        return limit_reached();
    const MemeFacts meme = register_custom_meme(session.facts, std::move(session.bytes));
    list.insert(list.begin(), meme.id);
    save_custom_list(db, context.user_no, list);
    return http::ok(meme_json(meme, context.app.origin_of(context.request)));
}

// Accepts 1 to 18 decimal digits. The largest such number fits in int64_t, so stoll cannot
// overflow, and signs or spaces are refused beforehand.
std::optional<int64_t> path_id(Context& context)
{
    const std::string& text = context.params["memeId"];
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoll(text);
}

// Serves delete and move-to-front, which both begin by taking the id out of the list. The call
// name also selects the injected failure. Only the list changes; the meme stays registered, so
// clones and other lists can still refer to it.
http::Response change_list(Context& context, const std::string& call)
{
    if (auto failure = injected_failure(call))
        return *failure;
    const auto id = path_id(context);
    auto& db = context.app.db();
    auto list = custom_list(db, context.user_no);
    // A malformed id is treated as not found and ends in the same 404.
    const auto at = id ? std::find(list.begin(), list.end(), *id) : list.end();
    if (at == list.end())
        return http::fail(404, "no such custom meme");
    list.erase(at);
    // With the list 501, 502, 503, moving 503 gives 503, 501, 502.
    if (call == "move-to-front")
        list.insert(list.begin(), *id);
    save_custom_list(db, context.user_no, list);
    return http::ok();
}

// Gives the caller a new meme with its own id that shows the source's picture. The source may be
// absent from the caller's list, but it must be a custom meme, not a preset.
http::Response clone(Context& context)
{
    if (auto failure = injected_failure("clone"))
        return *failure;
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    const json source_id = body->value("sourceMemeId", json());
    // Takes the id as a JSON integer or as a text of up to 18 digits, so 501 and "501" are the
    // same. Other input becomes 0, which the test below turns into a 404 without a lookup.
    const int64_t source = source_id.is_number_integer() ? source_id.get<int64_t>()
                           : source_id.is_string() && !source_id.get<std::string>().empty() &&
                                   source_id.get<std::string>().size() <= 18 &&
                                   source_id.get<std::string>().find_first_not_of("0123456789") == std::string::npos
                               ? std::stoll(source_id.get<std::string>())
                               : 0;
    const auto meme = source > 0 ? find_meme(source) : std::nullopt;
    if (!meme || !meme->custom)
        return http::fail(404, "no such custom meme");
    auto& db = context.app.db();
    auto list = custom_list(db, context.user_no);
    if (int64_t(list.size()) >= current_limit())
        return limit_reached();
    // Passing no bytes keeps the source's file name and path, so both memes share one stored
    // picture.
    const MemeFacts copy = register_custom_meme(*meme, std::nullopt);
    list.insert(list.begin(), copy.id);
    save_custom_list(db, context.user_no, list);
    return http::ok(meme_json(copy, context.app.origin_of(context.request)));
}

/// Preset pictures ("/lurq/meme/default-3/…", "/lurq/meme/groups/…"): the program has its own copies, so the
/// stand-in answers with a placeholder; "/lurq/meme/custom/…" are the uploaded bytes.
http::Response meme_picture(Context& context)
{
    const std::string& group = context.params["group"];
    const std::string& file = context.params["file"];
    http::Response response;
    response.set_header("Cache-Control", "public, max-age=3600");
    if (group == "custom")
    {
        auto stored = uploaded_meme_bytes(file);
        if (!stored)
            return http::fail(404, "no such picture");
        response.content_type = stored->first;
        response.body = std::move(stored->second);
        return response;
    }
    // A file name needs at least one character before ".png", hence the minimum length of 5. Names
    // outside the catalogue also get a placeholder if they have this form.
    if ((group != "default-3" && group != "groups") || file.size() < 5 ||
        file.compare(file.size() - 4, 4, ".png") != 0 ||
        file.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_-.") != std::string::npos)
        return http::fail(404, "no such picture");
    response.content_type = "image/png";
    response.body = placeholder_png(0xF2C14E, group == "groups" ? 50 : 128);
    return response;
}

/// Control: {"limit": n, "failures": {"move-to-front": 500, ...}} replaces the switches; {} restores them.
http::Response configure(Context& context)
{
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    // Starts from the defaults, not from the current switches, so a field left out goes back to
    // its default.
    Switches next;
    // A negative limit becomes 0, which refuses every upload and clone.
    if (const auto limit = body->find("limit"); limit != body->end() && limit->is_number_integer())
        next.limit = std::max<int64_t>(0, limit->get<int64_t>());
    if (const auto failures = body->find("failures"); failures != body->end() && failures->is_object())
    {
        for (const auto& [call, status] : failures->items())
        {
            // Statuses outside 400 to 599 are skipped without an error, so that call keeps working
            // normally.
            if (status.is_number_integer() && status.get<int>() >= 400 && status.get<int>() <= 599)
                next.failures[call] = status.get<int>();
        }
    }
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.switches = std::move(next);
    // Read from the stored switches, as next has been moved from; the lock is still held.
    return http::ok({{"limit", s.switches.limit}});
}

void install(app::App&, app::Router& api, app::Router& control)
{
    api.add("GET", "/api/meme/default", Access::user, default_catalogue);
    api.add("GET", "/api/meme/catalog", Access::user, full_catalogue);
    api.add("POST", "/api/meme/custom/upload-session", Access::user, upload_session);
    api.add("POST", "/api/meme/custom/complete", Access::user, complete);
    api.add("POST", "/api/meme/custom/clone", Access::user, clone);
    api.add("POST", "/api/meme/custom/{memeId}/delete", Access::user,
            [](Context& c) { return change_list(c, "delete"); });
    api.add("POST", "/api/meme/custom/{memeId}/move-to-front", Access::user,
            [](Context& c) { return change_list(c, "move-to-front"); });
    // Anonymous because put_upload checks the session token instead of a signed-in user.
    api.add("PUT", "/lurq/meme/upload/{sessionId}", Access::anonymous, put_upload, k_put_body_limit);
    api.add("GET", "/lurq/meme/{group}/{file}", Access::anonymous, meme_picture);
    control.add("POST", "/memes/config", Access::anonymous, configure);
}

LURQ_DEVSERVER_AREA("im-memes", install);

} // namespace
} // namespace lurq::devserver::im
