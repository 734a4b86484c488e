#include <cctype>
#include <optional>
#include <string>

#include "app/app.hpp"
#include "app/areas.hpp"
#include "me/nickname_rules.hpp"

namespace lurq::devserver::me
{
namespace
{

using app::Access;
using app::Context;
using nlohmann::json;

std::optional<std::string> text_column(const json& row, const char* name)
{
    const auto& value = row[name];
    return value.is_string() ? std::optional<std::string>(value.get<std::string>()) : std::nullopt;
}

/// "m***@lurq.test": the first letter and the domain.
std::string mask_email(const std::string& email)
{
    const auto at = email.find('@');
    if (at == std::string::npos || at == 0)
        return "***";
    return email.substr(0, 1) + "***" + email.substr(at);
}

/// "+1 ******0001" from the stored "+1/5550100001": the area code and the last four digits.
std::string mask_phone(const std::string& phone)
{
    const auto slash = phone.find('/');
    const std::string area = slash == std::string::npos ? "" : phone.substr(0, slash);
    const std::string number = slash == std::string::npos ? phone : phone.substr(slash + 1);
    const std::string tail = number.size() > 4 ? number.substr(number.size() - 4) : number;
    return area + " " + std::string(number.size() - tail.size(), '*') + tail;
}

/// A first name to propose from the sign-in address: its leading letters, capitalised ("kai@..." -> "Kai").
std::optional<std::string> suggestion_from_email(const std::string& email)
{
    std::string name;
    for (const char c : email)
    {
        if (!std::isalpha(static_cast<unsigned char>(c)))
            break;
        name += name.empty() ? char(std::toupper(static_cast<unsigned char>(c)))
                             : char(std::tolower(static_cast<unsigned char>(c)));
    }
    return name.size() >= 2 ? std::optional<std::string>(name) : std::nullopt;
}

json profile_of(db::Database& db, const std::string& user_no)
{
    const auto row = db.query_one(
        "SELECT nickname, avatar, avatar_frame, lurq_no, nickname_confirmed FROM profiles WHERE user_no = ?", user_no);
    json out = {{"userNo", user_no}};
    const auto nickname = row ? text_column(*row, "nickname") : std::nullopt;
    if (nickname)
        out["nickname"] = *nickname;
    for (const auto& [column, field] :
         {std::pair{"avatar", "avatar"}, {"avatar_frame", "avatarFrame"}, {"lurq_no", "lurqNo"}})
    {
        if (const auto value = row ? text_column(*row, column) : std::nullopt)
            out[field] = *value;
    }
    out["nicknameConfirmed"] = row && (*row)["nickname_confirmed"].get<int64_t>() != 0;
    const bool blank = !nickname || nickname->find_first_not_of(" \t") == std::string::npos;
    for (const auto& identity : db.query("SELECT kind, value FROM identities WHERE user_no = ?", user_no))
    {
        const std::string kind = identity["kind"];
        if (kind == "email")
        {
            out["maskedEmail"] = mask_email(identity["value"]);
            if (blank)
            {
                if (auto suggestion = suggestion_from_email(identity["value"]))
                    out["suggestedNickname"] = *suggestion;
            }
        }
        else if (kind == "phone")
            out["maskedPhone"] = mask_phone(identity["value"]);
    }
    return out;
}

http::Response get_profile(Context& context)
{
    return http::ok(profile_of(context.app.db(), context.user_no));
}

/// Writes the fields given; a nickname is checked again here whatever the client checked, and writing one (even
/// the current one) confirms it.
http::Response put_profile(Context& context)
{
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    auto& db = context.app.db();
    for (const char* field : {"nickname", "avatar", "avatarFrame"})
    {
        if (body->contains(field) && !(*body)[field].is_string())
            return http::fail(400, std::string(field) + " must be a text");
    }
    if (body->contains("nickname"))
    {
        const std::string nickname = (*body)["nickname"].get<std::string>();
        if (const auto refusal = nickname_refusal(nickname))
            return http::fail(400, "This name can't be used (" + *refusal + ")");
        const auto first = nickname.find_first_not_of(" \t\r\n");
        const auto last = nickname.find_last_not_of(" \t\r\n");
        db.exec("UPDATE profiles SET nickname = ?, nickname_confirmed = 1 WHERE user_no = ?",
                nickname.substr(first, last - first + 1), context.user_no);
    }
    if (body->contains("avatar"))
        db.exec("UPDATE profiles SET avatar = ? WHERE user_no = ?", (*body)["avatar"].get<std::string>(),
                context.user_no);
    if (body->contains("avatarFrame"))
        db.exec("UPDATE profiles SET avatar_frame = ? WHERE user_no = ?", (*body)["avatarFrame"].get<std::string>(),
                context.user_no);
    return http::ok(profile_of(db, context.user_no));
}

/// `data` true when the name would be accepted by the profile write.
http::Response check_nickname(Context& context)
{
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    const json nickname = body->value("nickname", json());
    if (!nickname.is_string())
        return http::fail(400, "nickname must be a text");
    return http::ok(!nickname_refusal(nickname.get<std::string>()).has_value());
}

void install(app::App&, app::Router& api, app::Router&)
{
    api.add("GET", "/api/me/profile", Access::user, get_profile);
    api.add("PUT", "/api/me/profile", Access::user, put_profile);
    api.add("POST", "/api/user/check-nickname", Access::user, check_nickname);
}

LURQ_DEVSERVER_AREA("me-profile", install);

} // namespace
} // namespace lurq::devserver::me
