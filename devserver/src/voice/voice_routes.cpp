// Voice messages: the recorded voices the stand-in serves (with byte ranges, as players ask for them), the
// transcription call with canned texts, and its controls.
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "app/app.hpp"
#include "app/areas.hpp"
#include "http/byte_range.hpp"
#include "http/params.hpp"
#include "im/conversations.hpp"
#include "im/ids.hpp"
#include "im/islands.hpp"
#include "im/records.hpp"

namespace lurq::devserver::voice
{
namespace
{

using app::Access;
using app::Context;
using nlohmann::json;

// The answer for a message that has no entry in the stored texts.
constexpr const char* k_default_text = "See you at the book club on Friday.";

std::filesystem::path voice_fixtures()
{
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "fixtures" / "voice";
}

/// The switches, kept with the messaging switches so a reset restores them: `fail` answers every transcription
/// with 500, `texts` gives a message its own transcript ("" for silence).
struct VoiceSettings
{
    bool fail = false;
    std::map<std::string, std::string> texts;
};

VoiceSettings load(db::Database& db)
{
    VoiceSettings out;
    auto row = db.query_one("SELECT value FROM im_settings WHERE name = 'voice'");
    if (!row)
        return out;
    // Parsing runs with exceptions off, so unreadable text becomes a discarded value. That is not
    // an object, and the defaults are returned just as for a missing row.
    const json stored = json::parse((*row)["value"].get<std::string>(), nullptr, false);
    if (!stored.is_object())
        return out;
    out.fail = stored.value("fail", false);
    out.texts = stored.value("texts", out.texts);
    return out;
}

// Writes both switches as one JSON value, replacing the old one. A caller that wants to change one
// switch must load() first, as configure does, or the other is lost.
void save(db::Database& db, const VoiceSettings& settings)
{
    db.exec("INSERT OR REPLACE INTO im_settings (name, value) VALUES ('voice', ?)",
            json{{"fail", settings.fail}, {"texts", settings.texts}}.dump());
}

http::Response fixture(Context& context)
{
    const std::string file = context.params["file"];
    // The first character outside the allowed set must be the dot of the ".m4a" ending. "hi-1.m4a"
    // has 8 characters and its first dot at 4, so it passes; "a.b.m4a" has 7 and its first dot at
    // 1 instead of 3, so it is refused. A slash fails the same way, which keeps the path inside
    // the fixture directory.
    const bool plain = file.size() > 4 && file.size() <= 64 && file.compare(file.size() - 4, 4, ".m4a") == 0 &&
                       file.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-") == file.size() - 4;
    std::ifstream in(voice_fixtures() / (plain ? file : std::string("-")), std::ios::binary);
    if (!plain || !in)
        return http::fail(404, "no such voice");
    std::stringstream bytes;
    bytes << in.rdbuf();
    auto response = http::serve_bytes(context.request, bytes.str(), "audio/mp4");
    response.set_header("Cache-Control", "public, max-age=3600");
    return response;
}

http::Response transcribe(Context& context)
{
    auto& db = context.app.db();
    const std::string id = context.params["messageId"];
    const auto row_id = im::parse_message_id(id);
    auto row = row_id ? im::load_message_row(db, *row_id) : std::nullopt;
    if (!row)
        return http::fail(404, "no such message");
    auto member = im::require_member(db, (*row)["conversation_id"].get<std::string>(), context.user_no);
    if (!member)
        return http::fail(member.error());
    // A message at or below the member's cleared mark counts as gone: with the mark at 10, seq 10
    // is refused and seq 11 passes.
    if ((*row)["message_type"] != "VOICE" || im::terminal_status((*row)["status"].get<std::string>()) ||
        (*row)["seq"].get<int64_t>() <= member->cleared_before_seq)
        return http::fail(400, "not a voice message");
    if (auto island = im::check_island(db, *member, {"voice"}); !island)
        return http::fail(island.error());
    // Read after the access checks, so unknown or unsuitable messages keep their own errors while
    // `fail` is on.
    const VoiceSettings settings = load(db);
    if (settings.fail)
        return http::fail(500, "transcription failed");
    // Looked up by the id as written in the URL. A stored empty text is still an entry, so it is
    // returned as silence and not replaced by the default.
    const auto text = settings.texts.find(id);
    return http::ok({{"text", text != settings.texts.end() ? text->second : std::string(k_default_text)}});
}

/// `{fail?, messageId?, text?}`: turns the failure on or off, and gives one message its transcript.
http::Response configure(Context& context)
{
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    // Two layers: the outer result fails on a bad value, the inner optional is empty when the
    // field is absent, which leaves the stored switch alone.
    auto fail = http::optional_bool(*body, "fail");
    if (!fail)
        return http::fail(fail.error());
    auto& db = context.app.db();
    VoiceSettings settings = load(db);
    if (*fail)
        settings.fail = **fail;
    // `text` is read only together with `messageId`, and is then required. An error here returns
    // before save(), so a `fail` sent in the same body is not stored either.
    if (body->contains("messageId"))
    {
        auto id = http::required_string(*body, "messageId", 64);
        auto text = http::required_string(*body, "text", 4000);
        if (!id || !text)
            return http::fail(!id ? id.error() : text.error());
        settings.texts[*id] = *text;
    }
    save(db, settings);
    return http::ok({{"fail", settings.fail}, {"texts", settings.texts}});
}

void install(app::App&, app::Router& api, app::Router& control)
{
    api.add("GET", "/assets/voice/{file}", Access::anonymous, fixture);
    api.add("POST", "/api/im/messages/{messageId}/transcribe", Access::user, transcribe);
    control.add("POST", "/voice/config", Access::anonymous, configure);
}

LURQ_DEVSERVER_AREA("voice", install);

} // namespace
} // namespace lurq::devserver::voice
