#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace lurq::devserver::chat_cards
{

/// Live cards the agent attaches to a TEXT message: "reminder" (one reminder with its switch), "reminder_list"
/// (a stack of reminders), "alarm" (a ringing alarm the user acknowledges), "app_record" (a mini-app record with
/// update, delete and open), "moment" (a link to a friend's moment).
bool is_live_fixture(const std::string& fixture);

/// Server card messages (type "CARD"): "group_invite", "game_session", "outreach_feature", "outreach_choice",
/// "reminder_recommend", "choice_list", "qian", "tarot".
bool is_card_message_fixture(const std::string& fixture);

/// The card message fixture whose suggestions members take up; its state keeps who took up which.
inline constexpr const char* k_recommend_fixture = "reminder_recommend";

/// The state a live card starts from; `task_id` numbers its reminders.
nlohmann::json initial_state(const std::string& fixture, int64_t task_id);

/// The full attached card of a live fixture in `state`, with `validUntil` (epoch ms) when it has one.
nlohmann::json build_card(const std::string& fixture, const nlohmann::json& state, const std::string& conversation_id,
                          std::optional<int64_t> valid_until_ms);

/// The text that carries a live card.
std::string fixture_text(const std::string& fixture);

/// The payload of a card message fixture ("lurq.card.message.v1"). A group invitation names `invited_group`
/// ({groupNo, title}: the collaboration group whose chat it is posted in), or a fixed group when that is empty.
nlohmann::json card_message_payload(const std::string& fixture, const std::string& instance_id,
                                    const nlohmann::json& invited_group);

struct ActionResult
{
    std::optional<std::string> code; // "not_allowed", "not_found", ...; none: applied
    nlohmann::json state;
};

/// Applies a card action to a live card's state.
ActionResult apply_action(const std::string& fixture, const nlohmann::json& state, const nlohmann::json& action);

} // namespace lurq::devserver::chat_cards
