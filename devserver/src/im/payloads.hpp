#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "util/result.hpp"

namespace lurq::devserver::im
{

/// What a send carries once its type, schema and payload have been checked.
struct Content
{
    std::string type;   // "TEXT", "IMAGE", "VIDEO", "VOICE", "STICKER"
    std::string schema; // "text.v1", "image.v1", "video.v1", "text.voice.v1", "sticker.v1"
    nlohmann::json payload;
    std::optional<nlohmann::json> ext; // TEXT only, passed through unchanged
    std::string text;                  // the text of a TEXT message (length and word checks), else empty
    std::string preview;
    /// What a cross-region island must list for this content ("text", "image", "builtin_sticker" ...).
    std::vector<std::string> capabilities;
};

/// Checks `messageType`, `payloadSchema`, `payload` (and `ext`) of a send body. Stickers get what the server adds
/// (the picture's address under `origin`; a RANDOM sticker's result). "invalid_argument" names the fault.
util::result<Content> parse_content(const nlohmann::json& body, const std::string& origin);

/// The list preview of a message: its text on one line (at most 200 code points) or the type's placeholder.
std::string preview_of(const std::string& type, const nlohmann::json& payload);

} // namespace lurq::devserver::im
