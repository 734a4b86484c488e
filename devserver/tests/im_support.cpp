/*
 * Signs a seed user in, registers a web endpoint for them and wraps the envelope calls that the
 * messaging tests share. The constructor fills the token first and the endpoint second; later
 * calls send the token, and text messages carry the endpoint. Two free helpers pull sequence
 * numbers and events out of what the server answered or pushed.
 */
#include "im_support.hpp"

#include <gtest/gtest.h>

namespace lurq::devserver::testing
{

using nlohmann::json;

ImUser::ImUser(TestApp& test, std::string user) : t(test), user_no(std::move(user))
{
    // The token has to be set before the endpoint, because data() already sends it with the
    // upsert.
    token = t.sign_in(user_no)["accessToken"];
    endpoint =
        data("POST", "/api/im/endpoints/upsert",
             {{"clientType", "WEB"}, {"installId", "app-" + user_no}, {"deviceFingerprint", "web-test"}})["endpointId"];
}

json ImUser::call(const std::string& method, const std::string& target, const json& body) const
{
    // A null body goes out as an empty string; dumping it would send the text "null" instead.
    return body_of(t.call_as(token, method, target, body.is_null() ? std::string() : body.dump()));
}

json ImUser::data(const std::string& method, const std::string& target, const json& body) const
{
    const json reply = call(method, target, body);
    // A non-fatal check: a refusal marks the test as failed and prints the whole reply, but the
    // caller keeps running.
    EXPECT_EQ(reply["code"], 0) << method << " " << target << ": " << reply.dump();
    return reply["data"];
}

json ImUser::text_body(const std::string& conversation_id, const std::string& text,
                       const std::string& client_message_id) const
{
    return {{"conversationId", conversation_id},
            {"senderEndpointId", endpoint},
            {"senderParticipantId", participant(conversation_id)},
            {"clientMessageId", client_message_id},
            {"messageType", "TEXT"},
            {"payloadSchema", "text.v1"},
            {"payload", {{"text", text}}}};
}

json ImUser::send(const std::string& conversation_id, const std::string& text,
                  const std::string& client_message_id) const
{
    return call("POST", "/api/im/messages/send", text_body(conversation_id, text, client_message_id));
}

int64_t ImUser::unread(const std::string& conversation_id, const std::string& query) const
{
    // The query is glued to the path, so a non-empty one must bring its own question mark.
    for (const auto& card : data("GET", "/api/spaces" + query))
    {
        for (const char* key : {"group", "directAi"})
        {
            if (card[key].is_object() && card[key]["conversationId"] == conversation_id)
                return card[key]["unreadCount"].get<int64_t>();
        }
    }
    return -1;
}

std::vector<int64_t> seqs(const json& items)
{
    std::vector<int64_t> out;
    for (const auto& item : items)
        out.push_back(item["conversationSeq"].get<int64_t>());
    return out;
}

std::vector<json> events_of(const FakeSocket& socket, const std::string& event_type)
{
    std::vector<json> out;
    for (const auto& event : socket.outbox())
    {
        if (event["eventType"] == event_type)
            out.push_back(event);
    }
    return out;
}

} // namespace lurq::devserver::testing
