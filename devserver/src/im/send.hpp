#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/effects.hpp"
#include "db/database.hpp"
#include "im/conversations.hpp"
#include "im/payloads.hpp"
#include "im/settings.hpp"

namespace lurq::devserver::im
{

/// A send body that passed every check, ready to be stored.
struct PreparedSend
{
    Member member;
    std::string client_message_id;
    std::optional<std::string> endpoint_id;
    std::optional<Content> content; // absent for a repeat that is answered with the stored message
    std::optional<int64_t> quoted_row;
    std::optional<int64_t> existing_row; // the stored message of an earlier send with this client message id
};

struct SendOptions
{
    /// Control sends act for a user without a device: no endpoint, and missing ids are filled in.
    bool as_control = false;
};

/// Checks one send body of `user_no`, in this order: membership (403 with 403, or 43101 once removed), the
/// sender endpoint belongs to the caller ("invalid_argument" whose message names the endpoint), the sender
/// participant is the caller's own (403), a repeated `clientMessageId` (answered with the stored message, no
/// further checks), type, schema and payload (400), the island rules (43101, 43102, 43103, 44014), and risk words
/// (400 "IM_MESSAGE_RISK_BLOCKED").
util::result<PreparedSend> prepare_send(db::Database& db, const ImSettings& settings, const std::string& user_no,
                                        const nlohmann::json& body, const std::string& origin,
                                        SendOptions options = {});

struct Accepted
{
    nlohmann::json record;
    int64_t row = 0;
    bool deduplicated = false;
};

/// Stores the message with the next sequence number (a repeat, also inside one batch, gets the stored record with
/// `deduplicated` true and nothing else) and queues "MESSAGE_ACCEPTED" for every member's sockets. New images start
/// "pending" while the media switch is on.
Accepted accept_send(db::Database& db, app::Effects& effects, const ImSettings& settings, const PreparedSend& send,
                     const std::string& origin, int64_t now_ms);

/// A pending image turns "ready" (revision + 1, its address shown) and "MESSAGE_EDITED" with `mediaChanged` goes
/// to the members. False when the message holds no pending image.
bool mark_media_ready(db::Database& db, app::Effects& effects, int64_t row, int64_t now_ms);

} // namespace lurq::devserver::im
