#pragma once

#include <cstdint>

#include "app/effects.hpp"
#include "db/database.hpp"
#include "im/conversations.hpp"

namespace lurq::devserver::im
{

/// The island's agent answers a user's message in the island's group or AI chat, by the island's mode:
/// "reply" pushes "AGENT_REPLY_STARTED" {queryImMessageId} after half the island's delay and posts a canned text
/// from the "AI_AGENT" participant after the whole delay; "skip" pushes "ASSISTANT_REPLY_SKIPPED" after the delay;
/// "off" does nothing. Both steps are scheduled jobs, so tests move the clock to see them.
void schedule_agent(db::Database& db, app::Effects& effects, const Member& member, int64_t query_row);

} // namespace lurq::devserver::im
