/*
 * Answers launch and settings calls for signed-in and signed-out clients, and lets a control call
 * replace the stored settings. The launch calls first turn the optional token into a user number,
 * then load the settings map for it and fill in the sticker origin. The control call writes the
 * same table, so its change shows in the next launch call that reads that scope.
 */
#include "app/app.hpp"
#include "app/areas.hpp"
#include "auth/jwt.hpp"

namespace lurq::devserver::launch
{
namespace
{

using nlohmann::json;

/// Launch calls answer signed-out callers too, so the token is optional; a token that is sent must be valid, so
/// a stale one still leads the client to refresh it.
util::result<std::string> optional_user(app::Context& context)
{
    const std::string header = context.request.header("authorization");
    // No header means a signed-out caller, reported as an empty user number and not as an error.
    if (header.empty())
        return std::string();
    // The prefix is 7 characters long, so a bare "Bearer " is refused while "Bearer x" goes on to
    // authentication. The comparison is case-sensitive.
    if (header.size() <= 7 || header.compare(0, 7, "Bearer ") != 0)
        return util::make_error("unauthenticated", "malformed Authorization header");
    return context.app.authenticate_locked(header.substr(7));
}

/// Random-sticker animations live on the stand-in itself: an entry without a `cdnBaseUrl` gets its origin.
void point_random_stickers_here(json& settings, const std::string& origin)
{
    const auto entry = settings.find("randomSticker");
    if (entry != settings.end() && entry->is_object() && !entry->contains("cdnBaseUrl"))
        (*entry)["cdnBaseUrl"] = origin;
}

// A user's own row is used whole and is not merged with "anon"; the shared row serves only users
// without one. With neither row the result is an empty object.
json stored_settings(app::App& app, const std::string& user_no)
{
    const std::string scope = user_no.empty() ? "anon" : user_no;
    auto row = app.db().query_one("SELECT settings FROM launch_settings WHERE scope = ?", scope);
    if (!row && !user_no.empty())
        row = app.db().query_one("SELECT settings FROM launch_settings WHERE scope = 'anon'");
    if (!row)
        return json::object();
    // The false argument makes unparsable text give a discarded value instead of an exception, and
    // the is_object test turns that into an empty object.
    auto parsed = json::parse((*row)["settings"].get<std::string>(), nullptr, false);
    return parsed.is_object() ? parsed : json::object();
}

json settings_for(app::Context& context, const std::string& user_no)
{
    json settings = stored_settings(context.app, user_no);
    // Only the copy for this reply is changed. The origin is not stored, so it follows the request
    // it was derived from.
    point_random_stickers_here(settings, context.app.origin_of(context.request));
    return settings;
}

http::Response launch(app::Context& context)
{
    auto user_no = optional_user(context);
    if (!user_no)
        return http::fail(user_no.error());
    return http::ok({{"popup", nullptr},
                     {"routerConfig", nullptr},
                     {"conversationConfig", {{"supportScenes", json::array()}}},
                     {"settings", settings_for(context, *user_no)}});
}

http::Response launch_settings(app::Context& context)
{
    auto user_no = optional_user(context);
    if (!user_no)
        return http::fail(user_no.error());
    return http::ok(settings_for(context, *user_no));
}

/// Control: {"userNo": "100001" | null, "settings": {...}} replaces that scope's settings map.
http::Response set_settings(app::Context& context)
{
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    auto settings = body->find("settings");
    if (settings == body->end() || !settings->is_object())
        return http::fail(400, "settings must be an object");
    std::string scope = "anon";
    // A missing userNo and an explicit null both select "anon". An unknown user is refused before
    // anything is written.
    if (auto user = body->find("userNo"); user != body->end() && !user->is_null())
    {
        if (!user->is_string() ||
            !context.app.db().query_one("SELECT 1 FROM users WHERE user_no = ?", user->get<std::string>()))
            return http::fail(404, "no such user");
        scope = user->get<std::string>();
    }
    // The whole map is replaced, so keys left out of the new settings are gone afterwards.
    context.app.db().exec("INSERT OR REPLACE INTO launch_settings (scope, settings) VALUES (?, ?)", scope,
                          settings->dump());
    return http::ok({{"scope", scope}, {"settings", *settings}});
}

void install(app::App&, app::Router& api, app::Router& control)
{
    api.add("GET", "/api/launch", app::Access::anonymous, launch);
    api.add("GET", "/api/launch/settings", app::Access::anonymous, launch_settings);
    control.add("POST", "/launch/settings", app::Access::anonymous, set_settings);
}

LURQ_DEVSERVER_AREA("launch", install);

} // namespace
} // namespace lurq::devserver::launch
