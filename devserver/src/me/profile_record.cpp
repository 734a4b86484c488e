#include "me/profile_record.hpp"

#include <optional>

namespace lurq::devserver::me
{
namespace
{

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

} // namespace

json profile_record(db::Database& db, const std::string& user_no)
{
    const auto row = db.query_one("SELECT nickname, avatar, avatar_frame FROM profiles WHERE user_no = ?", user_no);
    json out = {{"userNo", user_no}};
    const auto nickname = row ? text_column(*row, "nickname") : std::nullopt;
    if (nickname)
        out["nickname"] = *nickname;
    if (const auto avatar = row ? text_column(*row, "avatar") : std::nullopt)
        out["avatar"] = *avatar;
    if (const auto frame = row ? text_column(*row, "avatar_frame") : std::nullopt)
        out["avatarFrame"] = *frame;
    // A name the user chose or kept; the stand-in gives nobody a default name.
    out["nicknameConfirmed"] = nickname.has_value();
    for (const auto& identity : db.query("SELECT kind, value FROM identities WHERE user_no = ?", user_no))
    {
        const std::string kind = identity["kind"];
        if (kind == "email")
            out["maskedEmail"] = mask_email(identity["value"]);
        else if (kind == "phone")
            out["maskedPhone"] = mask_phone(identity["value"]);
    }
    return out;
}

} // namespace lurq::devserver::me
