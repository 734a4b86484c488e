/*
 * Builds the JSON profile of one user from a profiles row and the user's identities rows. Fields
 * without a text value are left out, and a user with no profiles row still gets a record, with
 * nicknameConfirmed false. E-mail and phone go out masked. While the nickname is blank, the
 * letters that start the e-mail address may also become a suggested name.
 */
#include "me/profile_record.hpp"

#include <cctype>
#include <optional>

namespace lurq::devserver::me
{
namespace
{

using nlohmann::json;

// A null or non-text column becomes nullopt, which lets the caller drop the field instead of
// sending null.
std::optional<std::string> text_column(const json& row, const char* name)
{
    const auto& value = row[name];
    return value.is_string() ? std::optional<std::string>(value.get<std::string>()) : std::nullopt;
}

/// "m***@lurq.test": the first letter and the domain.
std::string mask_email(const std::string& email)
{
    // Without an '@', or with nothing before it, there is no first letter and domain to split, so
    // the whole address is hidden.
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
    // One star stands for each hidden digit: ten digits less a tail of four give six stars.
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
    // "kai.lee@..." stops at the dot and gives "Kai"; "k9@..." leaves one letter, which is too
    // short to propose.
    return name.size() >= 2 ? std::optional<std::string>(name) : std::nullopt;
}

} // namespace

json profile_record(db::Database& db, const std::string& user_no)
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
    // The row test must come first, since the right side dereferences it.
    out["nicknameConfirmed"] = row && (*row)["nickname_confirmed"].get<int64_t>() != 0;
    // A stored name of spaces or tabs still goes out as nickname, but counts as blank for the
    // suggestion.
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

} // namespace lurq::devserver::me
