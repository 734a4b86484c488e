#pragma once

#include <cstdint>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "db/database.hpp"
#include "util/result.hpp"

namespace lurq::devserver::pins
{

/// A user's pinned islands: a revision that grows with every change and, per pinned group conversation, the
/// revision that pinned it. Revision 0 with nothing pinned until the first change.
struct IslandPins
{
    int64_t revision = 0;
    std::map<std::string, int64_t> pinned;
};

IslandPins load(db::Database& db, const std::string& user_no);
void store(db::Database& db, const std::string& user_no, const IslandPins& pins);

/// `{revision, pinned}` as the client reads it.
nlohmann::json to_json(const IslandPins& pins);

/// One change as the client sends it: exactly `pinned` (boolean) and `expectedRevision` (whole number >= 0),
/// nothing else ("invalid_argument" otherwise).
struct PinChange
{
    bool pinned = false;
    int64_t expected_revision = 0;
};
util::result<PinChange> parse_change(const nlohmann::json& body);

/// Pins or unpins; the revision moves only when the set changes.
void apply(IslandPins& pins, const std::string& conversation_id, bool pinned);

/// Whether the conversation is the group conversation of one of the user's islands.
bool is_own_island(db::Database& db, const std::string& user_no, const std::string& conversation_id);

/// The server without the pins API: both paths answer 404 as an unknown path does. Kept in the database so a
/// reset turns it off.
bool legacy_mode(db::Database& db);
void set_legacy_mode(db::Database& db, bool on);

} // namespace lurq::devserver::pins
