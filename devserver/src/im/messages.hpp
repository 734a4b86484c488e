#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "db/database.hpp"
#include "im/conversations.hpp"

namespace lurq::devserver::im
{

struct NewMessage
{
    std::string conversation_id;
    std::string sender_participant_id;
    std::optional<std::string> sender_user_no;
    std::optional<std::string> sender_endpoint_id;
    std::optional<std::string> client_message_id;
    std::string type;
    std::string schema;
    nlohmann::json payload; // null: none
    std::optional<nlohmann::json> ext;
    std::string preview;
    std::optional<int64_t> quoted_message_id;
    int64_t received_at = 0;
};

/// Stores a message with the conversation's next sequence number (from 1, never reused); returns its row.
int64_t insert_message(db::Database& db, const NewMessage& message);

/// A page of the rows a member sees (above `clearedBeforeSeq`, not deleted for them), ascending.
struct Page
{
    std::vector<nlohmann::json> rows;
    bool has_more = false; // newest and before: older ones exist; after: newer ones exist
};

Page newest_page(db::Database& db, const Member& member, int64_t limit);
Page page_after(db::Database& db, const Member& member, int64_t after_seq, int64_t limit);
Page page_before(db::Database& db, const Member& member, int64_t before_seq, int64_t limit);

struct Around
{
    std::vector<nlohmann::json> rows;
    bool has_before = false;
    bool has_after = false;
};

/// `per_side` visible rows on each side of the message at `seq`, with it; nothing when no visible message has it.
Around around(db::Database& db, const Member& member, int64_t seq, int64_t per_side);

/// TEXT messages whose text holds `keyword` (any letter case), newest `limit` below `before_seq`, ascending.
Page search(db::Database& db, const Member& member, const std::string& keyword, std::optional<int64_t> before_seq,
            int64_t limit);

/// A visible row of the member's conversation by message id; nullopt when it is not one.
std::optional<nlohmann::json> visible_row(db::Database& db, const Member& member, int64_t row);

/// Unread messages for the member: above the read and cleared marks, from someone else, not system events,
/// not recalled or deleted, not deleted for them.
int64_t unread_count(db::Database& db, const Member& member);

/// The users who wrote the member's unread messages, whoever spoke last first (the agent and the system voice are
/// not users, so they never count).
std::vector<std::string> unread_speakers(db::Database& db, const Member& member);

/// The newest visible message that a list shows as the preview (no system events, nothing recalled).
std::optional<nlohmann::json> last_preview_row(db::Database& db, const Member& member);

} // namespace lurq::devserver::im
