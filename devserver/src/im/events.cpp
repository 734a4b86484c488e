/*
 * Builds the envelope of an "im.outbox" event and queues it on the request's effects. Callers pass
 * the payload to outbox_event and hand the result to push_outbox with the recipients.
 */
#include "im/events.hpp"

#include "http/iso_time.hpp"
#include "im/ids.hpp"

namespace lurq::devserver::im
{

nlohmann::json outbox_event(const std::string& event_type, const std::string& conversation_id,
                            const std::string& aggregate_type, const std::string& aggregate_id, nlohmann::json payload,
                            int64_t now_ms)
{
    return {{"eventId", random_id("evt-")},        {"aggregateType", aggregate_type}, {"aggregateId", aggregate_id},
            {"conversationId", conversation_id},   {"eventType", event_type},         {"eventVersion", 1},
            {"occurredAt", http::iso_utc(now_ms)}, {"payload", std::move(payload)}};
}

void push_outbox(app::Effects& effects, std::vector<std::string> user_nos, nlohmann::json event)
{
    // An event without recipients is dropped, so callers may pass an empty list, as add_member
    // does when the newcomer is alone in the group.
    if (!user_nos.empty())
        effects.push(std::move(user_nos), "im.outbox", std::move(event));
}

} // namespace lurq::devserver::im
