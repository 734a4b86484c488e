#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/effects.hpp"

namespace lurq::devserver::im
{

/// The `data` of an "im.outbox" frame: `eventId`, `aggregateType`, `aggregateId`, `conversationId`, `eventType`,
/// `eventVersion` 1, `occurredAt` and `payload`.
nlohmann::json outbox_event(const std::string& event_type, const std::string& conversation_id,
                            const std::string& aggregate_type, const std::string& aggregate_id, nlohmann::json payload,
                            int64_t now_ms);

/// Queues the event for every socket of these users, after the commit.
void push_outbox(app::Effects& effects, std::vector<std::string> user_nos, nlohmann::json event);

} // namespace lurq::devserver::im
