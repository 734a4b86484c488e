/*
 * Rebuilds live cards from their stored state on each read, so the copy inside a sent message is
 * no more than a snapshot. current_card does the lookup and the building, and
 * refresh_attached_card uses it to replace the snapshot in a payload about to be displayed.
 */
#include "chat_cards/card_store.hpp"

#include "chat_cards/card_fixtures.hpp"

namespace lurq::devserver::chat_cards
{

using nlohmann::json;

std::optional<json> current_card(db::Database& db, const std::string& conversation_id, int64_t row)
{
    // The join ties the card to its conversation and to a message in status NORMAL, so a row id
    // from another conversation finds nothing.
    auto state = db.query_one("SELECT s.fixture, s.state, s.valid_until FROM card_states s JOIN messages m ON m.id = "
                              "s.message_id WHERE s.message_id = ? AND m.conversation_id = ? AND m.status = 'NORMAL'",
                              row, conversation_id);
    // Recommendation messages also have a state row but no live card, hence the second test.
    if (!state || !is_live_fixture((*state)["fixture"].get<std::string>()))
        return std::nullopt;
    const auto valid_until = (*state)["valid_until"].is_number_integer()
                                 ? std::optional<int64_t>((*state)["valid_until"].get<int64_t>())
                                 : std::nullopt;
    return build_card((*state)["fixture"].get<std::string>(), json::parse((*state)["state"].get<std::string>()),
                      conversation_id, valid_until);
}

void refresh_attached_card(db::Database& db, const std::string& conversation_id, int64_t row, json& display_payload)
{
    if (!display_payload.is_object() || !display_payload.contains("attachedCard"))
        return;
    const json& sent = display_payload["attachedCard"];
    // A placeholder with null data is left as it is, so a deferred card stays deferred for the
    // reader.
    if (!sent.is_object() || (sent.contains("data") && sent["data"].is_null()))
        return;
    // When no live card is found, the copy that was sent stays in place.
    if (auto card = current_card(db, conversation_id, row))
        display_payload["attachedCard"] = *card;
}

} // namespace lurq::devserver::chat_cards
