/*
 * Keeps the private-mode settings as one JSON value per user, read into PrivateMode, changed by
 * switch name and written back whole. switch_names drives loading, storing and answering, while
 * member_of ties each name to its struct member, so a new switch must be added to both.
 * parse_update only collects name and value pairs; the caller applies them with set_switch and
 * raises the version itself before store. The membership queries serve island_protected and the
 * callers' pushes.
 */
#include "privacy/privacy_settings.hpp"

#include <algorithm>

namespace lurq::devserver::privacy
{
namespace
{

using nlohmann::json;

constexpr const char* k_flag = "private_mode";

// One lookup serves reading, writing and key checking; nullptr means the name is no switch. A name
// listed in switch_names() but missing here would load, store and answer as false without an
// error.
bool PrivateMode::*member_of(const std::string& name)
{
    if (name == "socialHidden")
        return &PrivateMode::social_hidden;
    if (name == "oysterDisabled")
        return &PrivateMode::oyster_disabled;
    if (name == "numberSearchDisabled")
        return &PrivateMode::number_search_disabled;
    if (name == "hideMessageDetails")
        return &PrivateMode::hide_message_details;
    return nullptr;
}

} // namespace

const std::vector<std::string>& switch_names()
{
    static const std::vector<std::string> names = {"socialHidden", "oysterDisabled", "numberSearchDisabled",
                                                   "hideMessageDetails"};
    return names;
}

bool get_switch(const PrivateMode& settings, const std::string& name)
{
    auto member = member_of(name);
    // The null test must come first, as using a null member pointer is undefined behaviour. An
    // unknown name reads as off.
    return member != nullptr && settings.*member;
}

void set_switch(PrivateMode& settings, const std::string& name, bool value)
{
    // An unknown name is ignored silently, so input has to be checked before it gets here, as
    // parse_update does.
    if (auto member = member_of(name))
        settings.*member = value;
}

PrivateMode load(db::Database& db, const std::string& user_no)
{
    PrivateMode settings;
    auto row = db.query_one("SELECT value FROM user_flags WHERE user_no = ? AND name = ?", user_no, k_flag);
    if (!row)
        return settings;
    const json stored = json::parse((*row)["value"].get<std::string>(), nullptr, false);
    // Text that fails to parse is a discarded value, not an object, so the user gets the defaults
    // as if no row existed.
    if (!stored.is_object())
        return settings;
    for (const auto& name : switch_names())
        set_switch(settings, name, stored.value(name, false));
    // A negative stored version is lifted to 0, the lowest expectedVersion that parse_update
    // accepts.
    settings.version = std::max<int64_t>(0, stored.value("version", int64_t(0)));
    return settings;
}

void store(db::Database& db, const std::string& user_no, const PrivateMode& settings)
{
    // Built from scratch, so any other key in the old stored value is not carried over.
    json value = {{"version", settings.version}};
    for (const auto& name : switch_names())
        value[name] = get_switch(settings, name);
    db.exec("INSERT OR REPLACE INTO user_flags (user_no, name, value) VALUES (?, ?, ?)", user_no, k_flag, value.dump());
}

json to_json(const PrivateMode& settings, const std::string& user_no)
{
    json out = {{"userNo", user_no}};
    for (const auto& name : switch_names())
        out[name] = get_switch(settings, name);
    out["version"] = settings.version;
    out["dockTabVisible"] = false;
    return out;
}

util::result<Update> parse_update(const json& body)
{
    Update update;
    // 0 is a valid expected version and also the field's default, so only a flag can tell that the
    // key was missing.
    bool has_version = false;
    for (const auto& [key, value] : body.items())
    {
        if (key == "expectedVersion")
        {
            if (!value.is_number_integer() || value.get<int64_t>() < 0)
                return util::make_error("invalid_argument", "expectedVersion must be a whole number >= 0");
            update.expected_version = value.get<int64_t>();
            has_version = true;
            continue;
        }
        // Keys that to_json adds, such as userNo or version, are refused here, so a client cannot
        // send a whole answer back as an update.
        if (member_of(key) == nullptr)
            return util::make_error("invalid_argument", "unknown field " + key);
        if (!value.is_boolean())
            return util::make_error("invalid_argument", key + " must be a boolean");
        update.changes.emplace_back(key, value.get<bool>());
    }
    if (!has_version)
        return util::make_error("invalid_argument", "expectedVersion is required");
    if (update.changes.empty())
        return util::make_error("invalid_argument", "nothing to change");
    return update;
}

bool island_protected(db::Database& db, const std::string& space_no)
{
    // Loads the settings member by member and stops at the first with the switch on. A space
    // without members gives false.
    for (const auto& member : members_of(db, space_no))
    {
        if (load(db, member).oyster_disabled)
            return true;
    }
    return false;
}

std::vector<std::string> islands_of(db::Database& db, const std::string& user_no)
{
    std::vector<std::string> out;
    for (const auto& row : db.query("SELECT space_no FROM space_members WHERE user_no = ? ORDER BY space_no", user_no))
        out.push_back(row["space_no"].get<std::string>());
    return out;
}

std::vector<std::string> members_of(db::Database& db, const std::string& space_no)
{
    std::vector<std::string> out;
    for (const auto& row : db.query("SELECT user_no FROM space_members WHERE space_no = ? ORDER BY user_no", space_no))
        out.push_back(row["user_no"].get<std::string>());
    return out;
}

} // namespace lurq::devserver::privacy
