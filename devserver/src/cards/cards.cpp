/*
 * Keeps each user's profile card as one JSON text in the profile_cards table and derives from it
 * the reduced form that other users get. stored_card and store_card move the whole document in and
 * out of the table. public_view works on a document already in memory and reads no table: it puts
 * the basic facts through one visibility check, turns the birthday into a sign, and orders the
 * adopted tags by the card's picks.
 */
#include "cards/cards.hpp"

#include <algorithm>
#include <cstdio>

namespace lurq::devserver::cards
{
namespace
{

using nlohmann::json;

bool visible(const json& basic, const char* field)
{
    const json visibility = basic.value("visibility", json::object());
    // A visibility entry that is not an object counts as no flags, since value() throws on
    // anything but an object.
    const json flag = visibility.is_object() ? visibility.value(field, json()) : json();
    // Gender is opt-in: it needs a flag of exactly true, so a missing flag hides it.
    if (std::string(field) == "gender")
        return flag == true && basic.value("gender", json()) != "HIDDEN";
    // The other facts are opt-out: a missing flag is null, which differs from false, so the fact
    // shows.
    return flag != false;
}

json fact(const json& basic, const char* field)
{
    const json value = basic.value(field, json());
    // Hidden, missing and non-text facts all become null, so the viewer cannot tell them apart.
    return visible(basic, field) && value.is_string() ? value : json(nullptr);
}

} // namespace

json empty_card()
{
    return {{"basic",
             {{"gender", nullptr}, {"birthday", nullptr}, {"mbti", nullptr}, {"city", nullptr}, {"school", nullptr}}},
            {"basicSettingsSupported", true},
            {"sign", {{"goal", nullptr}, {"motto", nullptr}, {"about", nullptr}}},
            {"picks", json::array()},
            {"theme", "iris"},
            {"title", nullptr},
            {"tags", json::array()},
            {"newCount", 0},
            {"ipRegion", nullptr}};
}

std::optional<json> stored_card(db::Database& db, const std::string& user_no)
{
    const auto row = db.query_one("SELECT card FROM profile_cards WHERE user_no = ?", user_no);
    if (!row)
        return std::nullopt;
    // Only a missing row gives nullopt; text that does not parse makes json::parse throw.
    return json::parse((*row)["card"].get<std::string>());
}

void store_card(db::Database& db, const std::string& user_no, const json& card)
{
    // The upsert replaces the whole document, so callers must pass a complete card and not just
    // the changed keys.
    db.exec("INSERT INTO profile_cards (user_no, card) VALUES (?, ?) ON CONFLICT (user_no) DO UPDATE SET card = "
            "excluded.card",
            user_no, card.dump());
}

std::string zodiac_of(const std::string& birthday)
{
    int year = 0, month = 0, day = 0;
    if (birthday.size() != 10 || std::sscanf(birthday.c_str(), "%4d-%2d-%2d", &year, &month, &day) != 3 || month < 1 ||
        month > 12 || day < 1 || day > 31)
        return {};
    // k_start[i] is the day of month i + 1 on which k_sign[i] begins; earlier days belong to the
    // sign before it. For "2000-08-23" the index is 7 and 23 >= 23 gives "virgo"; for "2000-01-10"
    // the index is 0, 10 < 20, and (0 + 11) % 12 wraps round to "capricorn".
    static const int k_start[] = {20, 19, 21, 20, 21, 21, 23, 23, 23, 23, 22, 22};
    static const char* const k_sign[] = {"aquarius", "pisces", "aries", "taurus",  "gemini",      "cancer",
                                         "leo",      "virgo",  "libra", "scorpio", "sagittarius", "capricorn"};
    const int index = month - 1;
    return day >= k_start[index] ? k_sign[index] : k_sign[(index + 11) % 12];
}

json public_view(const json& card)
{
    const json basic = card.value("basic", json::object());
    const json birthday = fact(basic, "birthday");
    const std::string zodiac = birthday.is_string() ? zodiac_of(birthday.get<std::string>()) : std::string();
    json vitals = {{"gender", fact(basic, "gender")},
                   {"mbti", fact(basic, "mbti")},
                   {"city", fact(basic, "city")},
                   {"school", fact(basic, "school")},
                   {"zodiac", zodiac.empty() ? json(nullptr) : json(zodiac)}};
    json adopted = json::array();
    for (const auto& tag : card.value("tags", json::array()))
    {
        if (tag.value("status", "") == "ADOPTED")
            adopted.push_back(tag);
    }
    const json picks = card.value("picks", json::array());
    // A tag ranks by its position in picks, and one that was not picked ranks after them all. With
    // picks ["b", "a"] and adopted tags a, b, c the order is b, a, c. The sort must be stable so
    // that unpicked tags, which share one rank, keep their stored order.
    auto rank = [&](const json& tag)
    {
        const auto found = std::find(picks.begin(), picks.end(), tag["id"]);
        return found == picks.end() ? picks.size() : size_t(found - picks.begin());
    };
    std::stable_sort(adopted.begin(), adopted.end(), [&](const json& a, const json& b) { return rank(a) < rank(b); });
    json tags = json::array();
    for (const auto& tag : adopted)
        tags.push_back({{"id", tag["id"]}, {"title", tag["tagTitle"]}, {"subtitle", tag.value("subtitle", json())}});
    return {{"vitals", vitals}, {"sign", card.value("sign", json::object())}, {"tags", tags}};
}

} // namespace lurq::devserver::cards
