#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "db/database.hpp"

namespace lurq::devserver::im
{

/// The columns of a message row as every query here selects them (table alias "m").
extern const char* const k_message_columns;

std::optional<nlohmann::json> load_message_row(db::Database& db, int64_t row);

/// The message records of rows (in their order), with reactions and the quote projection of each quoted message
/// as it stands now (a recalled quote reads "RECALLED"). Image reactions and stickers point under `origin`.
nlohmann::json message_records(db::Database& db, const std::vector<nlohmann::json>& rows, const std::string& origin);
nlohmann::json message_record(db::Database& db, const nlohmann::json& row, const std::string& origin);

/// The image of a stored payload as clients see it (a pending image without its address); null without one.
nlohmann::json shown_image(const nlohmann::json& payload_text);

/// "RECALLED", "DELETED" and "REDACTED" messages show no content, quote or reactions.
bool terminal_status(const std::string& status);

} // namespace lurq::devserver::im
