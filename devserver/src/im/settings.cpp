/*
 * Keeps the settings as one JSON text in the im_settings row named 'im': saving replaces the whole
 * text, and loading starts from the struct's defaults and overlays the stored keys.
 */
#include "im/settings.hpp"

#include <nlohmann/json.hpp>

namespace lurq::devserver::im
{

using nlohmann::json;

ImSettings load_settings(db::Database& db)
{
    ImSettings out;
    auto row = db.query_one("SELECT value FROM im_settings WHERE name = 'im'");
    if (!row)
        return out;
    // Text that does not parse gives a discarded value instead of an exception, fails the object
    // test and leaves the defaults.
    const json stored = json::parse((*row)["value"].get<std::string>(), nullptr, false);
    if (!stored.is_object())
        return out;
    out.recall_window_ms = stored.value("recallWindowMs", out.recall_window_ms);
    out.risk_words = stored.value("riskWords", out.risk_words);
    out.media_pending = stored.value("mediaPending", false);
    // save_settings writes an unset delay as null, which fails the integer test and so loads as
    // unset; value() would throw on it.
    if (stored.contains("mediaReadyDelayMs") && stored["mediaReadyDelayMs"].is_number_integer())
        out.media_ready_delay_ms = stored["mediaReadyDelayMs"].get<int64_t>();
    out.link_allow = stored.value("linkAllow", out.link_allow);
    out.link_deny = stored.value("linkDeny", out.link_deny);
    out.oss_deny = stored.value("ossDeny", false);
    return out;
}

void save_settings(db::Database& db, const ImSettings& settings)
{
    const json value = {
        {"recallWindowMs", settings.recall_window_ms},
        {"riskWords", settings.risk_words},
        {"mediaPending", settings.media_pending},
        {"mediaReadyDelayMs", settings.media_ready_delay_ms ? json(*settings.media_ready_delay_ms) : json(nullptr)},
        {"linkAllow", settings.link_allow},
        {"linkDeny", settings.link_deny},
        {"ossDeny", settings.oss_deny}};
    db.exec("INSERT OR REPLACE INTO im_settings (name, value) VALUES ('im', ?)", value.dump());
}

} // namespace lurq::devserver::im
