#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lurq::devserver::im
{

/// A message's id on the wire: "m" and its row number.
std::string message_id(int64_t row);
/// The row of a message id; nullopt for anything that is not "m" and digits.
std::optional<int64_t> parse_message_id(std::string_view id);

std::string user_participant_id(const std::string& conversation_id, const std::string& user_no);
std::string agent_participant_id(const std::string& conversation_id);
std::string system_participant_id(const std::string& conversation_id);

/// `prefix` and 16 random hex digits (endpoint ids, event ids, object keys).
std::string random_id(std::string_view prefix);

} // namespace lurq::devserver::im
