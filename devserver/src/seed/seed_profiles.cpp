/*
 * Completes the profile rows that the user seed inserted, then stores profile cards and wallet
 * balances. The small JSON builders nest: text() handles optional strings, tag() uses it for one
 * tag, and card() lays the finished parts over an empty card before cards::store_card() saves it.
 */
#include "seed/seed_profiles.hpp"

#include "app/app.hpp"
#include "cards/cards.hpp"

namespace lurq::devserver::seed
{
namespace
{

using nlohmann::json;

// Null must be handled here, because building a JSON string from a null char pointer is undefined
// behaviour.
json text(const char* value)
{
    return value ? json(value) : json(nullptr);
}

// One title fills both tagTitle and originTitle, and one subtitle fills tagDesc and subtitle.
// Confidence is "high" for an INSIGHT source and null for others.
json tag(int id, const char* title, const char* subtitle, const char* source = "CUSTOM", const char* status = "ADOPTED")
{
    return {{"id", id},
            {"module", "module_custom"},
            {"field", "custom"},
            {"tagTitle", title},
            {"originTitle", title},
            {"tagDesc", text(subtitle)},
            {"evidence", nullptr},
            {"subtitle", text(subtitle)},
            {"confidence", std::string(source) == "INSIGHT" ? json("high") : json(nullptr)},
            {"source", source},
            {"status", status},
            {"createdAt", "2026-11-01T10:00:00Z"}};
}

json card(json basic, const char* motto, const char* about, json tags, json picks, int new_count)
{
    // Starting from the empty card keeps whatever keys it has that are not overwritten below.
    json out = cards::empty_card();
    out["basic"] = std::move(basic);
    out["sign"] = {{"goal", nullptr}, {"motto", text(motto)}, {"about", text(about)}};
    out["tags"] = std::move(tags);
    out["picks"] = std::move(picks);
    out["newCount"] = new_count;
    return out;
}

json everything_visible()
{
    return {{"gender", true}, {"birthday", true}, {"mbti", true}, {"city", true}, {"school", true}};
}

} // namespace

void apply_profiles(app::App& app)
{
    // These are updates, so a user without a profile row would be skipped silently.
    auto& db = app.db();
    const std::pair<const char*, const char*> lurq_numbers[] = {
        {"100001", "520001"}, {"100002", "520002"}, {"100003", "520003"},
        {"100004", "520004"}, {"100005", "520005"}, {"100006", "520006"},
    };
    for (const auto& [user_no, lurq_no] : lurq_numbers)
        db.exec("UPDATE profiles SET lurq_no = ? WHERE user_no = ?", lurq_no, user_no);
    // Null and blank names stay unconfirmed, which here means users 100004 and 100006.
    db.exec("UPDATE profiles SET nickname_confirmed = 1 WHERE nickname IS NOT NULL AND trim(nickname) <> ''");

    // The picks refer to tag ids, in this order: 12, then 11. The new count of 1 matches the
    // single tag with status NEW, id 14; keep them in step when editing.
    cards::store_card(db, "100001",
                      card({{"gender", "FEMALE"},
                            {"birthday", "1998-08-02"},
                            {"mbti", "ENFP"},
                            {"city", "Lisbon"},
                            {"school", "University of Lisbon"},
                            {"visibility", everything_visible()}},
                           "Always one more chapter", "Book club host. Coffee, long walks and too many tabs open.",
                           json::array({tag(11, "📚 Bookworm", "A novel a month, at least"),
                                        tag(12, "☕ Coffee first", nullptr), tag(13, "🌊 Sea swimmer", "All year round"),
                                        tag(14, "🎧 Lo-fi beats", "Plays them while reading", "INSIGHT", "NEW")}),
                           json::array({12, 11}), 1));
    // A sparser card: null school and motto, and a visibility object that names gender alone.
    cards::store_card(
        db, "100002",
        card({{"gender", "MALE"},
              {"birthday", "1996-03-30"},
              {"mbti", "ISTP"},
              {"city", "Porto"},
              {"school", nullptr},
              {"visibility", {{"gender", false}}}},
             nullptr, "Fixing bikes on weekends. Ask me about trails.",
             json::array({tag(21, "🚲 Cyclist", "Gravel and trails"), tag(22, "🛠️ Tinkerer", nullptr)}),
             json::array({21}), 0));
    // Stores a card with nothing filled in, a different state from having no stored card.
    cards::store_card(db, "100005", cards::empty_card());

    // Theo has a debt of 50 beside his balance of 350, so both a debt-free and an indebted wallet
    // exist.
    db.exec("INSERT INTO wallets (user_no, balance, debt_outstanding) VALUES ('100001', 12840, 0), "
            "('100002', 350, 50)");
}

} // namespace lurq::devserver::seed
