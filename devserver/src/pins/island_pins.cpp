/*
 * Keeps a user's pinned islands as one JSON value in user_flags and converts it to IslandPins and
 * back. A change goes through load, apply and store: apply edits the struct in memory only, and
 * nothing is kept until store writes the whole value back. parse_change checks a request body
 * before any of that, and is_own_island answers from the membership tables. The legacy switch sits
 * apart in im_settings, one row for the whole database rather than one per user.
 */
#include "pins/island_pins.hpp"

#include "http/params.hpp"

namespace lurq::devserver::pins
{
namespace
{

using nlohmann::json;

constexpr const char* k_flag = "island_pins";
constexpr const char* k_switch = "island_pins";

// A mark is a whole number from 0 to INT64_MAX. The JSON parser keeps non-negative integers as
// unsigned, so the upper bound is tested as uint64_t before the value is read as int64_t.
bool is_mark(const json& value)
{
    return value.is_number_integer() && !(value.is_number_unsigned() && value.get<uint64_t>() > uint64_t(INT64_MAX)) &&
           value.get<int64_t>() >= 0;
}

} // namespace

IslandPins load(db::Database& db, const std::string& user_no)
{
    IslandPins pins;
    auto row = db.query_one("SELECT value FROM user_flags WHERE user_no = ? AND name = ?", user_no, k_flag);
    if (!row)
        return pins;
    // With exceptions off, unparsable text gives a discarded value. That is not an object, so it
    // reads as no pins at revision 0, the same as a missing row.
    const json stored = json::parse((*row)["value"].get<std::string>(), nullptr, false);
    if (!stored.is_object())
        return pins;
    pins.revision = std::max<int64_t>(0, stored.value("revision", int64_t(0)));
    const json pinned = stored.value("pinned", json::object());
    for (const auto& [conversation_id, mark] : pinned.items())
    {
        // A bad mark drops that one pin; the others still load.
        if (is_mark(mark))
            pins.pinned[conversation_id] = mark.get<int64_t>();
    }
    return pins;
}

void store(db::Database& db, const std::string& user_no, const IslandPins& pins)
{
    db.exec("INSERT OR REPLACE INTO user_flags (user_no, name, value) VALUES (?, ?, ?)", user_no, k_flag,
            to_json(pins).dump());
}

json to_json(const IslandPins& pins)
{
    // Starting from an object makes an empty set come out as {} rather than null.
    json pinned = json::object();
    for (const auto& [conversation_id, mark] : pins.pinned)
        pinned[conversation_id] = mark;
    return {{"revision", pins.revision}, {"pinned", pinned}};
}

util::result<PinChange> parse_change(const json& body)
{
    for (const auto& [key, value] : body.items())
    {
        if (key != "pinned" && key != "expectedRevision")
            return util::make_error("invalid_argument", "unexpected field " + key);
    }
    const json pinned = body.value("pinned", json());
    if (!pinned.is_boolean())
        return util::make_error("invalid_argument", "pinned must be a boolean");
    auto expected = http::required_int(body, "expectedRevision", 0, http::k_max_safe_integer);
    if (!expected)
        return expected.error();
    return PinChange{pinned.get<bool>(), *expected};
}

void apply(IslandPins& pins, const std::string& conversation_id, bool pinned)
{
    const bool was = pins.pinned.count(conversation_id) > 0;
    if (was == pinned)
        return;
    // Raised before the pin is recorded, so the mark is the revision that made it: at revision 4,
    // pinning stores mark 5. Unpinning raises it too.
    pins.revision += 1;
    if (pinned)
        pins.pinned[conversation_id] = pins.revision;
    else
        pins.pinned.erase(conversation_id);
}

bool is_own_island(db::Database& db, const std::string& user_no, const std::string& conversation_id)
{
    // The conversation must be the group conversation of a space and the user a member of that
    // same space; an unknown conversation finds no row and gives false.
    return db
        .query_one("SELECT 1 FROM spaces s JOIN space_members m ON m.space_no = s.space_no "
                   "WHERE s.group_conversation_id = ? AND m.user_no = ?",
                   conversation_id, user_no)
        .has_value();
}

bool legacy_mode(db::Database& db)
{
    auto row = db.query_one("SELECT value FROM im_settings WHERE name = ?", k_switch);
    if (!row)
        return false;
    const json stored = json::parse((*row)["value"].get<std::string>(), nullptr, false);
    return stored.is_object() && stored.value("legacy", false);
}

void set_legacy_mode(db::Database& db, bool on)
{
    db.exec("INSERT OR REPLACE INTO im_settings (name, value) VALUES (?, ?)", k_switch, json{{"legacy", on}}.dump());
}

} // namespace lurq::devserver::pins
