#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "test_support.hpp"

namespace lurq::devserver::testing
{

/// A signed-in seed user with a registered endpoint, for the messaging tests.
struct ImUser
{
    ImUser(TestApp& t, std::string user_no);

    /// The whole answer body of a call (envelope).
    nlohmann::json call(const std::string& method, const std::string& target,
                        const nlohmann::json& body = nullptr) const;
    /// The `data` of a call that must succeed.
    nlohmann::json data(const std::string& method, const std::string& target,
                        const nlohmann::json& body = nullptr) const;

    std::string participant(const std::string& conversation_id) const { return conversation_id + ":" + user_no; }
    nlohmann::json text_body(const std::string& conversation_id, const std::string& text,
                             const std::string& client_message_id) const;
    /// Sends a text; the envelope of the answer.
    nlohmann::json send(const std::string& conversation_id, const std::string& text,
                        const std::string& client_message_id) const;
    /// The user's unread count of a conversation as "/api/spaces" reports it (-1 when not listed).
    int64_t unread(const std::string& conversation_id, const std::string& query = "") const;

    TestApp& t;
    std::string user_no;
    std::string token;
    std::string endpoint;
};

/// The `conversationSeq` values of a list of message records.
std::vector<int64_t> seqs(const nlohmann::json& items);

/// The outbox events of a fake socket with this event type.
std::vector<nlohmann::json> events_of(const FakeSocket& socket, const std::string& event_type);

} // namespace lurq::devserver::testing
