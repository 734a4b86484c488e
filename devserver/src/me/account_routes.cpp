/*
 * Serves the account calls of a signed-in user: notification settings, desktop presence, a
 * reminder flag, display locale, feedback and the app review claim. The handlers take the user
 * from context.user_no without checking it, which is why the routes are registered with
 * Access::user. Input is checked before the first write, so a refused request leaves the database
 * as it was. Reading and changing notification settings share one helper that lays the stored
 * values over the defaults.
 */
#include "app/app.hpp"
#include "app/areas.hpp"

namespace lurq::devserver::me
{
namespace
{

using app::Access;
using app::Context;
using nlohmann::json;

// These keys are also the list that put_notification_settings accepts, so a key added here becomes
// both readable and writable. The values must be booleans, as that handler refuses anything else.
const json k_notification_defaults = {{"imMessageEnabled", true},
                                      {"friendEnabled", true},
                                      {"desktopMutePhoneEnabled", false},
                                      {"dockEnabled", true},
                                      {"dockTabVisible", true}};

// Stored values win and absent keys keep their default: a stored {"dockEnabled": false} changes
// that one key and leaves the other four. Unreadable stored text counts as nothing stored.
json notification_settings(app::App& app, const std::string& user_no)
{
    json out = k_notification_defaults;
    if (auto row = app.db().query_one("SELECT settings FROM notification_settings WHERE user_no = ?", user_no))
    {
        auto stored = json::parse((*row)["settings"].get<std::string>(), nullptr, false);
        if (stored.is_object())
            out.update(stored);
    }
    return out;
}

http::Response get_notification_settings(Context& context)
{
    return http::ok(notification_settings(context.app, context.user_no));
}

http::Response put_notification_settings(Context& context)
{
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    // The is_object test has to come first, since indexing an array by key throws. On an object,
    // indexing a missing key gives null, so an absent field fails the boolean test as well.
    if (!body->is_object() || !(*body)["imMessageEnabled"].is_boolean() || !(*body)["friendEnabled"].is_boolean())
        return http::fail(400, "imMessageEnabled and friendEnabled must be booleans");
    // Starting from the current settings lets the optional keys keep their value when the client
    // leaves them out.
    json settings = notification_settings(context.app, context.user_no);
    // Walking the known keys and not the body means unknown keys are ignored. A bad value may be
    // found after others were copied, but nothing is stored until the loop has finished.
    for (auto& [key, value] : k_notification_defaults.items())
    {
        if (!body->contains(key))
            continue;
        if (!(*body)[key].is_boolean())
            return http::fail(400, key + " must be a boolean");
        settings[key] = (*body)[key];
    }
    context.app.db().exec("INSERT OR REPLACE INTO notification_settings (user_no, settings) VALUES (?, ?)",
                          context.user_no, settings.dump());
    return http::ok(settings);
}

http::Response desktop_presence(Context& context)
{
    return http::ok(context.app.hub().presence(context.user_no));
}

http::Response get_reminder_quick_opened(Context& context)
{
    // The flag is the existence of the row; its value column is not read.
    const bool opened =
        context.app.db()
            .query_one("SELECT 1 FROM user_flags WHERE user_no = ? AND name = 'reminder_quick_opened'", context.user_no)
            .has_value();
    return http::ok({{"opened", opened}});
}

http::Response put_reminder_quick_opened(Context& context)
{
    // Repeating the call leaves the flag set, so clients can send it more than once.
    context.app.db().exec(
        "INSERT OR REPLACE INTO user_flags (user_no, name, value) VALUES (?, 'reminder_quick_opened', "
        "'1')",
        context.user_no);
    return http::ok();
}

http::Response put_display_locale(Context& context)
{
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    // value() throws on anything but an object, so other bodies are treated as having no mode and
    // are refused below.
    const json mode = body->is_object() ? body->value("mode", json()) : json();
    if (!mode.is_string() || (mode != "system" && mode != "en" && mode != "ko" && mode != "zh"))
        return http::fail(400, "mode must be one of system, en, ko, zh");
    context.app.db().exec("UPDATE profiles SET display_locale = ? WHERE user_no = ?", mode.get<std::string>(),
                          context.user_no);
    return http::ok({{"mode", mode}});
}

http::Response submit_feedback(Context& context)
{
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    // An absent field and an explicit null both become null, and either is accepted.
    const json content = body->value("content", json());
    const json category = body->value("category", json());
    if ((!content.is_null() && !content.is_string()) || (!category.is_null() && !category.is_string()))
        return http::fail(400, "content and category must be texts or null");
    // size() counts bytes, not characters: at three bytes each in UTF-8, 3333 Korean syllables
    // (9999 bytes) fit and 3334 do not.
    if (content.is_string() && content.get<std::string>().size() > 10000)
        return http::fail(400, "content is too long");
    auto& db = context.app.db();
    db.exec("INSERT INTO feedback (user_no, category, content, created_at) VALUES (?, ?, ?, ?)", context.user_no,
            category.is_string() ? std::optional<std::string>(category.get<std::string>()) : std::nullopt,
            content.is_string() ? std::optional<std::string>(content.get<std::string>()) : std::nullopt,
            context.app.now_ms());
    // The thread id is built from the row just inserted, so no other insert may come between the
    // two. Row 12 gives "feedback-12".
    return http::ok({{"threadId", "feedback-" + std::to_string(db.last_insert_id())}});
}

http::Response claim_app_review(Context& context)
{
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    const json gift = body->value("giftRecordId", json());
    if (!gift.is_string() || gift.get<std::string>().empty())
        return http::fail(400, "giftRecordId is required");
    auto& db = context.app.db();
    // The number of rows added decides the answer: 1 means the claim is new, 0 means OR IGNORE
    // skipped it because it clashed with an existing one. Doing this in one statement avoids a
    // separate lookup before the insert.
    const int64_t added = db.exec("INSERT OR IGNORE INTO app_review_claims (user_no, gift_record_id, app_version, "
                                  "created_at) VALUES (?, ?, ?, ?)",
                                  context.user_no, gift.get<std::string>(), context.request.query_value("appVersion"),
                                  context.app.now_ms());
    return http::ok({{"granted", added > 0}, {"reason", added > 0 ? "GRANTED" : "ALREADY_CLAIMED"}});
}

void install(app::App&, app::Router& api, app::Router&)
{
    api.add("GET", "/api/me/notification-settings", Access::user, get_notification_settings);
    api.add("PUT", "/api/me/notification-settings", Access::user, put_notification_settings);
    api.add("GET", "/api/me/desktop-presence", Access::user, desktop_presence);
    api.add("GET", "/api/me/reminder-quick-opened", Access::user, get_reminder_quick_opened);
    api.add("PUT", "/api/me/reminder-quick-opened", Access::user, put_reminder_quick_opened);
    api.add("PUT", "/api/me/display-locale", Access::user, put_display_locale);
    api.add("POST", "/api/feedback/submit", Access::user, submit_feedback);
    api.add("POST", "/api/me/app-review/claim", Access::user, claim_app_review);
}

LURQ_DEVSERVER_AREA("me", install);

} // namespace
} // namespace lurq::devserver::me
