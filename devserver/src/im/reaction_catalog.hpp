#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace lurq::devserver::im
{

/// One reaction type of the catalogue (also the catalogue of inline emoji images).
struct ReactionType
{
    const char* id;
    const char* render_type; // "unicode" or "image"
    const char* emoji;       // unicode types
    const char* label;
    const char* label_cn;
    const char* label_us;
    const char* description;
    std::vector<const char*> aliases;
    uint32_t placeholder_rgb; // image types: the colour of the placeholder picture
};

const std::vector<ReactionType>& reaction_types();
const ReactionType* find_reaction_type(const std::string& id);

/// The address of an image type's picture on the stand-in ("/assets/reactions/<id>.png" under `origin`).
std::string reaction_asset_url(const ReactionType& type, const std::string& origin);

/// A catalogue entry as "/api/im/reaction-types" lists it.
nlohmann::json reaction_type_json(const ReactionType& type, const std::string& origin);

/// The picture of an image type: the file devserver/assets/reactions/<id>.png when there is one (the project's
/// art generator writes them), else a placeholder drawn here. nullopt for unknown or unicode types.
std::optional<std::string> reaction_art(const std::string& file_name);

} // namespace lurq::devserver::im
