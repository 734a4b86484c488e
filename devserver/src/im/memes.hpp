#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "db/database.hpp"

namespace lurq::devserver::im
{

/// What the server knows of one sticker picture: where it lives under the stand-in's origin and its kind.
struct MemeFacts
{
    int64_t id = 0;
    std::string filename;
    /// The path under the origin ("/lurq/meme/default-3/01_glowing-with-happiness.png").
    std::string path;
    std::string media_kind = "STATIC_IMAGE"; // or "MOTION"
    std::string media_type = "image/webp";   // or "image/gif", "image/png" for the preset pictures
    bool custom = false;
};

/// A preset meme of the fixture groups, or a custom one (fixture, uploaded or cloned); nullopt when unknown.
std::optional<MemeFacts> find_meme(int64_t id);

/// The record clients read: id, filename, url, mediaKind, mediaType, durationMs, cacheKey (and source "CUSTOM").
nlohmann::json meme_json(const MemeFacts& meme, const std::string& origin);

/// The preset groups ("default-3" and a second fixture group) as catalogue records.
nlohmann::json preset_groups(const std::string& origin);

/// The user's custom memes, newest first (a user never changed starts with the fixture ones).
std::vector<int64_t> custom_list(db::Database& db, const std::string& user_no);
void save_custom_list(db::Database& db, const std::string& user_no, const std::vector<int64_t>& ids);

/// Registers a new custom meme (upload or clone) and returns it with its fresh id.
MemeFacts register_custom_meme(MemeFacts facts, std::optional<std::string> bytes);

/// The bytes of an uploaded custom meme, by the file name it is served under.
std::optional<std::pair<std::string, std::string>> uploaded_meme_bytes(const std::string& file);

} // namespace lurq::devserver::im
