// Reminder recommendation cards: a member takes up one of a card's suggestions. Each suggestion counts once per
// member; taking it up again answers that it was already taken (`firstAck` false) and changes nothing.
#include <regex>

#include "app/app.hpp"
#include "app/areas.hpp"
#include "chat_cards/card_fixtures.hpp"
#include "im/conversations.hpp"
#include "im/islands.hpp"

namespace lurq::devserver::chat_cards
{
namespace
{

using app::Access;
using app::Context;
using nlohmann::json;

// Walks card, data and items of a message payload and looks for an entry with this id. A payload
// that is no object, as after a failed parse, and a missing key at a level both read as an empty
// list.
bool has_item(const json& payload, const std::string& item_id)
{
    const json items =
        payload.is_object()
            ? payload.value("card", json::object()).value("data", json::object()).value("items", json::array())
            : json::array();
    for (const auto& item : items)
    {
        // An item without an id yields null here, which equals no string.
        if (item.is_object() && item.value("id", json()) == item_id)
            return true;
    }
    return false;
}

// Checks the id's form, then membership, then the island, and only then reads cards, so a refused
// caller changes nothing.
http::Response adopt(Context& context)
{
    auto& db = context.app.db();
    const std::string conversation_id = context.params["conversationId"];
    const std::string item_id = context.params["itemId"];
    static const std::regex id_form("^[A-Za-z0-9_-]{1,64}$");
    if (!std::regex_match(item_id, id_form))
        return http::fail(400, "itemId must be 1 to 64 letters, digits, '_' or '-'");
    auto member = im::require_member(db, conversation_id, context.user_no);
    if (!member)
        return http::fail(member.error());
    if (auto allowed = im::check_island(db, *member, {"reminder", "text"}); !allowed)
        return http::fail(allowed.error());
    // the newest recommendation card of this conversation that offers the suggestion
    const auto cards = db.query("SELECT s.message_id, s.state, m.payload FROM card_states s JOIN messages m ON m.id = "
                                "s.message_id WHERE m.conversation_id = ? AND m.status = 'NORMAL' AND s.fixture = ? "
                                "ORDER BY s.message_id DESC",
                                conversation_id, std::string(k_recommend_fixture));
    // Rows come newest first and the loop returns at the first card that offers the item, so an
    // older card with the same id keeps its state.
    for (const auto& card : cards)
    {
        if (!has_item(json::parse(card["payload"].get<std::string>(), nullptr, false), item_id))
            continue;
        // Parsing without exceptions gives a discarded value for broken text. It must become an
        // object first, because indexing it by key below would throw.
        json state = json::parse(card["state"].get<std::string>(), nullptr, false);
        if (!state.is_object())
            state = json::object();
        // Indexing creates what is missing: with an empty state, user 100001 taking "r1" ends as
        // {"adopted":{"100001":["r1"]}}.
        json& mine = state["adopted"][context.user_no];
        if (!mine.is_array())
            mine = json::array();
        const bool first = std::find(mine.begin(), mine.end(), json(item_id)) == mine.end();
        if (first)
        {
            // `mine` refers into `state`, so the dump below already holds the new id. A repeat
            // skips the write.
            mine.push_back(item_id);
            db.exec("UPDATE card_states SET state = ? WHERE message_id = ?", state.dump(),
                    card["message_id"].get<int64_t>());
        }
        return http::ok({{"adopted", true}, {"firstAck", first}});
    }
    return http::fail(404, "no such suggestion");
}

void install(app::App&, app::Router& api, app::Router&)
{
    api.add("POST", "/api/im/conversations/{conversationId}/reminder-recommendation/items/{itemId}/adopt", Access::user,
            adopt);
}

LURQ_DEVSERVER_AREA("reminder_recommendation", install);

} // namespace
} // namespace lurq::devserver::chat_cards
