/*
 * Supplies the checks and stored settings that group handlers use before they act. Both switches
 * are looked up anew on each call, so a change counts from the next request. owned_group narrows
 * the member's view from group_for to groups the caller may edit, while invite_link keeps one
 * current token in the group's row and renews it in place.
 */
#include "groups/group_requests.hpp"

#include "app/app.hpp"
#include "http/iso_time.hpp"
#include "util/base64url.hpp"
#include "util/crypto.hpp"

namespace lurq::devserver::groups
{
namespace
{

using nlohmann::json;

constexpr const char* k_proposal_switch = "group_proposals_without_ids";
constexpr int64_t k_invite_lifetime_ms = 7LL * 24 * 3600 * 1000;

// Counts the bytes that start a character by skipping UTF-8 continuation bytes, so "é", two bytes
// long, counts as one.
size_t code_points(const std::string& text)
{
    size_t count = 0;
    for (const unsigned char byte : text)
        count += (byte & 0xC0) != 0x80;
    return count;
}

} // namespace

Availability current_availability(app::Context& context)
{
    return load_availability(context.app.db(), context.app.options().collaboration_groups);
}

// A missing row reads as false, just like a stored "false".
bool proposals_without_ids(app::Context& context)
{
    return context.app.db()
        .query_one("SELECT 1 FROM im_settings WHERE name = ? AND value = 'true'", k_proposal_switch)
        .has_value();
}

void set_proposals_without_ids(app::Context& context, bool without_ids)
{
    context.app.db().exec("INSERT OR REPLACE INTO im_settings (name, value) VALUES (?, ?)", k_proposal_switch,
                          without_ids ? "true" : "false");
}

util::result<std::vector<std::string>> string_list(const json& body, const char* name, size_t max)
{
    // A missing key gives an empty list, but an explicit null is no array and is refused.
    const json value = body.value(name, json::array());
    if (!value.is_array() || value.size() > max)
        return util::make_error("invalid_argument", std::string(name) + " must list at most " + std::to_string(max));
    std::vector<std::string> out;
    for (const auto& item : value)
    {
        if (!item.is_string() || item.get<std::string>().empty() || item.get<std::string>().size() > 64)
            return util::make_error("invalid_argument", std::string(name) + " must hold short texts");
        out.push_back(item.get<std::string>());
    }
    return out;
}

bool valid_title(const std::string& title)
{
    return title.find_first_not_of(" \t\r\n") != std::string::npos && code_points(title) <= 120;
}

util::result<json> owned_group(app::Context& context)
{
    auto& db = context.app.db();
    const std::string group_no = context.params["groupNo"];
    // Membership is settled first, so an outsider gets the error of group_for and not one about
    // ownership.
    auto group = group_for(db, group_no, context.user_no);
    if (!group)
        return group.error();
    // A seeded group can be visible to its members yet have no row here, which is what marks it as
    // not editable.
    if (!db.query_one("SELECT 1 FROM collab_groups WHERE group_no = ?", group_no))
        return util::make_error("permission_denied", "this group's details are fixed");
    if ((*group)["ownerUserNo"] != context.user_no)
        return util::make_error("permission_denied", "only the group's owner can do that");
    return group;
}

util::result<json> invite_link(db::Database& db, const std::string& group_no, bool regenerate, int64_t now_ms)
{
    auto row =
        db.query_one("SELECT state, invite_token, invite_expires_at FROM collab_groups WHERE group_no = ?", group_no);
    if (!row)
        return util::make_error("permission_denied", "this group has no invite link");
    // Null columns become an empty token and expiry 0, and either one leads to a new token below.
    std::string token = (*row)["invite_token"].is_string() ? (*row)["invite_token"].get<std::string>() : "";
    int64_t expires = (*row)["invite_expires_at"].is_number() ? (*row)["invite_expires_at"].get<int64_t>() : 0;
    // An invite expiring exactly now already counts as expired. A live one is returned with its
    // old expiry, so asking again doesn't extend the seven days.
    if (regenerate || token.empty() || expires <= now_ms)
    {
        auto random = util::random_bytes(18);
        if (!random)
            return util::make_error("internal", "random source failed");
        // 18 bytes encode to 24 characters with no padding. Storing the token overwrites the one
        // before it.
        token = util::base64url_encode(*random);
        expires = now_ms + k_invite_lifetime_ms;
        db.exec("UPDATE collab_groups SET invite_token = ?, invite_expires_at = ? WHERE group_no = ?", token, expires,
                group_no);
    }
    return json{{"token", token}, {"url", "https://lurq.test/g/" + token}, {"expiresAt", http::iso_utc(expires)}};
}

} // namespace lurq::devserver::groups
