/*
 * Makes and parses the string ids of messages, participants and other objects. Participant ids are
 * derived from the conversation id, so callers can name a participant without reading its row,
 * while random_id gives a new value on each call.
 */
#include "im/ids.hpp"

#include <stdexcept>

#include "http/params.hpp"
#include "util/crypto.hpp"

namespace lurq::devserver::im
{

std::string message_id(int64_t row)
{
    return "m" + std::to_string(row);
}

std::optional<int64_t> parse_message_id(std::string_view id)
{
    if (id.size() < 2 || id.front() != 'm')
        return std::nullopt;
    // Rows start at 1, so "m42" gives 42, while "m0" and a bare "m" give nullopt.
    auto row = http::parse_int(id.substr(1), 1, http::k_max_safe_integer, "messageId");
    if (!row)
        return std::nullopt;
    return *row;
}

std::string user_participant_id(const std::string& conversation_id, const std::string& user_no)
{
    return conversation_id + ":" + user_no;
}

std::string agent_participant_id(const std::string& conversation_id)
{
    return conversation_id + ":ai";
}

std::string system_participant_id(const std::string& conversation_id)
{
    return conversation_id + ":system";
}

std::string random_id(std::string_view prefix)
{
    auto bytes = util::random_bytes(8);
    // Throws rather than return a predictable id.
    if (!bytes)
        throw std::runtime_error("random source failed");
    return std::string(prefix) + util::to_hex(*bytes);
}

} // namespace lurq::devserver::im
