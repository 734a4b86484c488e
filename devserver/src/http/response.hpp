#pragma once

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "util/result.hpp"

namespace lurq::devserver::http
{

/// One answer, built by a handler and written by the session. `code` is the envelope code, kept for the log.
struct Response
{
    unsigned status = 200;
    std::string content_type = "application/json";
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    int code = 0;
    /// Test faults, applied by the session: wait before writing, or close without writing.
    unsigned delay_ms = 0;
    bool drop = false;
    /// A fault that holds the request back before its handler: the session waits this long, then hands the same
    /// request in again with `Request::resumed` set.
    unsigned defer_ms = 0;

    void set_header(std::string name, std::string value);
};

/// HTTP status for an envelope code: 400-599 answer with that status, everything else (success and the
/// five-digit business codes) with 200.
unsigned status_for_code(int code);

/// Envelope code for an internal error code ("invalid_argument" -> 400 ...); unknown codes count as 500.
int code_for_error(std::string_view error_code);

/// `{code, message?, data}` with the status the code calls for.
Response envelope(int code, nlohmann::json data, const std::string& message = {},
                  const nlohmann::json& extra = nlohmann::json::object());

Response ok(nlohmann::json data = nullptr);
Response fail(int code, const std::string& message, nlohmann::json data = nullptr);
/// The answer to an error code: the paired business codes (island_unsupported: HTTP 403 with 43101,
/// island_text_too_long: 400/43102, island_unavailable: 503/43103, cross_region_consent: 403/44014,
/// recall_window_passed: 400/43001), else `code_for_error`.
Response fail(const util::Error& error);
/// An answer whose HTTP status and envelope code differ, such as HTTP 403 with the island code 43101.
Response fail(unsigned status, int code, const std::string& message, nlohmann::json data = nullptr);

/// JSON text of a value that may hold text from outside; invalid UTF-8 is replaced instead of throwing.
std::string to_text(const nlohmann::json& value);

} // namespace lurq::devserver::http
