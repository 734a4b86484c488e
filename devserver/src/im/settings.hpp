#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "db/database.hpp"

namespace lurq::devserver::im
{

/// The messaging service's test switches, kept in the database so a reset restores them and a rolled-back
/// request leaves them as they were.
struct ImSettings
{
    /// How long after `serverReceivedAt` a sender may recall (the client offers it for exactly this long).
    int64_t recall_window_ms = 120000;
    /// A text holding one of these (any letter case) is refused with "IM_MESSAGE_RISK_BLOCKED".
    std::vector<std::string> risk_words;
    /// Images sent from now on start "pending" and turn "ready" after `media_ready_delay_ms` (never when unset:
    /// then the control marks them).
    bool media_pending = false;
    std::optional<int64_t> media_ready_delay_ms;
    /// Link check: hosts (and their subdomains) refused; when `link_allow` is not empty, only its hosts pass.
    std::vector<std::string> link_allow;
    std::vector<std::string> link_deny;
    /// The object store answers every upload 403 "denied".
    bool oss_deny = false;
};

ImSettings load_settings(db::Database& db);
void save_settings(db::Database& db, const ImSettings& settings);

} // namespace lurq::devserver::im
