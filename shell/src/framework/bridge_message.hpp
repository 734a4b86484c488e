#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "util/result.hpp"

namespace lurq::framework
{

/// One call from a page: the invoke key the bridge script carries, the command or facility operation name
/// and its argument object.
struct BridgeRequest
{
    std::string key;
    std::string command;
    nlohmann::json args;
};

/// Upper bound on a call's text; larger messages are refused unread.
inline constexpr std::size_t max_bridge_message_bytes = 4 * 1024 * 1024;

/// Parses a call's JSON text {"key": string, "cmd": string, "args": object (optional)}.
/// Errors: "invalid_message" for anything else, with the JSON parser's message where it failed.
/// Safe from any thread.
util::result<BridgeRequest> parse_bridge_message(std::string_view text);

/// The text a call's reply carries back to the bridge script: {"ok":true,"value":…} or {"ok":false,"error":"…"}.
/// ASCII-only, so U+2028/U+2029 and invalid UTF-8 can never break the page's parser.
std::string encode_bridge_reply(const util::result<nlohmann::json>& outcome);

/// The rejection string a page sees: the bare code when the error has no message (a handler's own code, such as
/// "busy"), otherwise "code: message".
std::string rejection_text(const util::Error& error);

/// JSON text that only holds ASCII characters; invalid UTF-8 is replaced rather than thrown on.
std::string to_ascii_json(const nlohmann::json& value);

} // namespace lurq::framework
