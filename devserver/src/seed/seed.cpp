#include "seed/seed.hpp"

#include <string>
#include <vector>

#include "app/app.hpp"
#include "im/conversations.hpp"
#include "seed/seed_messages.hpp"
#include "seed/seed_profiles.hpp"

namespace lurq::devserver::seed
{
namespace
{

struct SeedUser
{
    const char* user_no;
    const char* nickname; // nullptr: the profile is not set up yet
    const char* email;
    const char* phone; // "+<area code>/<number>"
};

const SeedUser k_users[] = {
    {"100001", "Mira", "mira@lurq.test", "+1/5550100001"},
    {"100002", "Theo", "theo@lurq.test", "+1/5550100002"},
    {"100003", "Juno", "juno@lurq.test", "+1/5550100003"},
    {"100004", nullptr, "kai@lurq.test", "+1/5550100004"},
    {"100005", "Noa", "noa@lurq.test", "+1/5550100005"},
    // Joined before profiles had names of their own: islands, but a blank name (the welcome-back page).
    {"100006", "", "ren@lurq.test", "+1/5550100006"},
};

struct SeedSpace
{
    const char* space_no;
    const char* kind; // "PAIR" or "GROUP"
    const char* title;
    const char* theme;
    std::vector<const char*> members; // the first one owns a group
};

const SeedSpace k_spaces[] = {
    {"1001", "PAIR", nullptr, nullptr, {"100001", "100002"}},
    {"1002", "GROUP", "Book club", "Reading one novel a month", {"100001", "100002", "100003"}},
    {"1003", "PAIR", nullptr, nullptr, {"100002", "100003"}},
    {"1004", "PAIR", nullptr, nullptr, {"100001", "100003"}},
    {"1005", "GROUP", "Sketch club", "Drawing on Thursdays", {"100006"}},
};

/// Islands that live in another region: remote, with the capabilities they allow.
struct SeedCrossRegion
{
    const char* space_no;
    const char* capabilities; // a JSON list
};

const SeedCrossRegion k_cross_region[] = {
    {"1004", R"(["group_chat","text","quote","recall","message_reactions","member_profile","direct_ai"])"},
};

/// How the seed people look (avatar values as clients save them), so lists show real avatars.
struct SeedLook
{
    const char* user_no;
    const char* avatar;
    const char* frame;
};

const SeedLook k_user_looks[] = {
    {"100002", "avatar/pixel/skin05-greet.png", "frame07"},
    {"100003", "preset:3-2", nullptr},
};

/// The octopuses' looks by space number.
const std::pair<const char*, const char*> k_agent_looks[] = {
    {"1001", R"({"type":"octo","body":"c04","expression":"w12","hat":"h20","necklace":"a06","held":"t02"})"},
    {"1002", R"({"type":"octo","body":"c01","expression":"w13","hat":"h19","held":"t01"})"},
    {"1003", "octopus-yellow"},
    {"1004", "octopus-brown"},
};

/// Notification settings that are not the plain default, on an island Mira is not on: Theo's may not be changed
/// (the page shows them read-only), Juno's are at a level between everything and nothing.
struct SeedNotify
{
    const char* conversation_id;
    const char* user_no;
    const char* level;
    bool locked;
};

const SeedNotify k_notify[] = {
    {"conv-group-1003", "100002", "ALL", true},
    {"conv-group-1003", "100003", "MENTION", false},
};

const std::pair<const char*, const char*> k_friends[] = {
    {"100001", "100002"},
    {"100001", "100003"},
    {"100002", "100003"},
};

} // namespace

void apply(app::App& app)
{
    auto& db = app.db();
    const int64_t now = app.now_ms();
    for (const auto& user : k_users)
    {
        db.exec("INSERT INTO users (user_no, created_at) VALUES (?, ?)", user.user_no, now);
        db.exec("INSERT INTO profiles (user_no, nickname) VALUES (?, ?)", user.user_no,
                user.nickname ? std::optional<std::string>(user.nickname) : std::nullopt);
        db.exec("INSERT INTO identities (kind, value, user_no) VALUES ('email', ?, ?)", user.email, user.user_no);
        db.exec("INSERT INTO identities (kind, value, user_no) VALUES ('phone', ?, ?)", user.phone, user.user_no);
    }
    // The islands are a month old, so the history the seed writes lies within their lifetime.
    const int64_t founded = now - 30LL * 24 * 3600 * 1000;
    for (const auto& space : k_spaces)
    {
        const std::string no = space.space_no;
        db.exec("INSERT INTO spaces (space_no, kind, status, invite_code, group_conversation_id, title, theme, "
                "owner_user_no, agent_name, created_at) VALUES (?, ?, 'ACTIVE', ?, ?, ?, ?, ?, 'Octo', ?)",
                no, space.kind, "INV" + no, "conv-group-" + no,
                space.title ? std::optional<std::string>(space.title) : std::nullopt,
                space.theme ? std::optional<std::string>(space.theme) : std::nullopt, space.members.front(), founded);
        for (const char* member : space.members)
            im::join_island(db, no, member, founded);
    }
    for (const auto& island : k_cross_region)
        db.exec("UPDATE spaces SET remote = 1, capabilities = ?, capabilities_version = 1 WHERE space_no = ?",
                island.capabilities, island.space_no);
    for (const auto& n : k_notify)
        db.exec("UPDATE participants SET notify_level = ?, notify_locked = ? WHERE conversation_id = ? AND user_no = ?",
                n.level, n.locked ? 1 : 0, n.conversation_id, n.user_no);
    for (const auto& look : k_user_looks)
        db.exec("UPDATE profiles SET avatar = ?, avatar_frame = ? WHERE user_no = ?", look.avatar,
                look.frame ? std::optional<std::string>(look.frame) : std::nullopt, look.user_no);
    for (const auto& [space_no, avatar] : k_agent_looks)
        db.exec("UPDATE spaces SET agent_avatar = ? WHERE space_no = ?", avatar, space_no);
    for (const auto& [a, b] : k_friends)
    {
        db.exec("INSERT INTO friends (user_no, friend_user_no, created_at) VALUES (?, ?, ?)", a, b, now);
        db.exec("INSERT INTO friends (user_no, friend_user_no, created_at) VALUES (?, ?, ?)", b, a, now);
    }
    apply_profiles(app);
    // random stickers on, their animations served by the stand-in (the launch answer adds its origin)
    db.exec(
        "INSERT INTO launch_settings (scope, settings) VALUES ('anon', ?)",
        nlohmann::json{
            {"randomSticker",
             {{"enabled", true},
              {"kinds", {"rps", "dice", "food"}},
              {"assetVersions",
               {{"rps", "rps-fluent3d-v1"}, {"dice", "lurq-octopus-pips-white-v1"}, {"food", "food-no-mascot-v1"}}}}}}
            .dump());
    apply_messages(app);
}

void clear(app::App& app)
{
    auto& db = app.db();
    // Runs inside the request's transaction, where foreign_keys cannot change: check them at commit instead.
    db.run("PRAGMA defer_foreign_keys = ON");
    for (const auto& table :
         db.query("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"))
    {
        // Table names come from the schema itself, never from a request.
        db.exec("DELETE FROM \"" + table["name"].get<std::string>() + "\"");
    }
}

} // namespace lurq::devserver::seed
