/*
 * Serves the caller's own card and other users' cards, and lets a test break a chosen user's card.
 * A guest's answer is put together from the stored card, the profile row and the relation between
 * the two users. The test control only sets or deletes a row in user_flags, which guest_card looks
 * up on each request, so a change shows at the next read.
 */
#include "app/app.hpp"
#include "app/areas.hpp"
#include "cards/cards.hpp"
#include "friends/relations.hpp"

namespace lurq::devserver::cards
{
namespace
{

using app::Access;
using app::Context;
using nlohmann::json;

// Written by set_malformed and read by guest_card, so both must use this one name.
constexpr const char* k_malformed_flag = "card_malformed";

// A user without a card gets the empty one here, where guest_card answers 404.
http::Response own_card(Context& context)
{
    return http::ok(stored_card(context.app.db(), context.user_no).value_or(empty_card()));
}

// Needs a profiles row for the user. The nickname is always present, as "" when unset, while the
// other fields are left out when they hold no text.
json public_card(db::Database& db, const std::string& user_no)
{
    const auto row =
        db.query_one("SELECT nickname, avatar, avatar_frame, lurq_no FROM profiles WHERE user_no = ?", user_no);
    json card = {{"userNo", user_no}, {"nickname", (*row)["nickname"].is_string() ? (*row)["nickname"] : json("")}};
    // Pairs each column with its JSON name.
    for (const auto& [column, field] :
         {std::pair{"avatar", "avatar"}, {"avatar_frame", "avatarFrame"}, {"lurq_no", "lurqNo"}})
    {
        if ((*row)[column].is_string())
            card[field] = (*row)[column];
    }
    return card;
}

/// Another user's card as the viewer sees it, with their relation; 404 for someone who never set one up.
http::Response guest_card(Context& context)
{
    auto& db = context.app.db();
    const std::string target = context.params["userNo"];
    if (!db.query_one("SELECT 1 FROM users WHERE user_no = ?", target))
        return http::fail(404, "no such user");
    const auto card = stored_card(db, target);
    if (!card)
        return http::fail(404, "this user has no card yet");
    const std::string state = friends::friend_state(db, context.user_no, target, context.app.now_ms());
    // Comes after both 404 checks, so the flag affects only users who have a card. The number 42
    // stands where clients expect an object, and friendState stays correct.
    if (db.query_one("SELECT 1 FROM user_flags WHERE user_no = ? AND name = ?", target, k_malformed_flag))
        return http::ok({{"card", 42}, {"friendState", state}});
    json out = public_view(*card);
    // Set after public_view, so these fields win over any of the same name in the view.
    out["card"] = public_card(db, target);
    out["friendState"] = state;
    // The conversation is looked up for friends only; for other states conversationId is null.
    const auto conversation =
        state == "FRIENDS" ? friends::pair_conversation(db, context.user_no, target) : std::nullopt;
    out["conversationId"] = conversation ? json(*conversation) : json(nullptr);
    out["ipRegion"] = nullptr;
    return http::ok(out);
}

/// Test control: `{userNo, malformed}` makes that user's card answer a broken public card (or a sound one again).
http::Response set_malformed(Context& context)
{
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    // A missing userNo becomes null here and fails the string test below.
    const json user_no = body->value("userNo", json());
    if (!user_no.is_string())
        return http::fail(400, "userNo is required");
    auto& db = context.app.db();
    if (!db.query_one("SELECT 1 FROM users WHERE user_no = ?", user_no.get<std::string>()))
        return http::fail(404, "no such user");
    // Leaving malformed out means true, so {userNo} alone breaks the card. False deletes the flag,
    // which does no harm when none was set.
    if (body->value("malformed", true))
        db.exec("INSERT OR REPLACE INTO user_flags (user_no, name, value) VALUES (?, ?, '1')",
                user_no.get<std::string>(), k_malformed_flag);
    else
        db.exec("DELETE FROM user_flags WHERE user_no = ? AND name = ?", user_no.get<std::string>(), k_malformed_flag);
    return http::ok();
}

void install(app::App&, app::Router& api, app::Router& control)
{
    api.add("GET", "/api/me/card", Access::user, own_card);
    api.add("GET", "/api/dock-users/{userNo}/card", Access::user, guest_card);
    control.add("POST", "/cards/malformed", Access::anonymous, set_malformed);
}

LURQ_DEVSERVER_AREA("cards", install);

} // namespace
} // namespace lurq::devserver::cards
