#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace lurq::devserver::im
{

/// One reaction type of the catalogue (also the catalogue of inline emoji images).
struct ReactionType
{
    std::string id;
    std::string render_type; // "image" (a picture on the stand-in) or "unicode"
    std::string emoji;
    std::string file; // image types: the picture under fixtures/art/reactions
    std::string label;
    std::string label_cn;
    std::string label_us;
    std::string description;
    std::vector<std::string> aliases;
};

/// The catalogue the art generator writes (devserver/fixtures/art/reactions/catalog.json), read once; empty when
/// the file is missing or malformed.
const std::vector<ReactionType>& reaction_types();
const ReactionType* find_reaction_type(const std::string& id);

/// The address of an image type's picture on the stand-in ("/assets/reactions/<file>" under `origin`).
std::string reaction_asset_url(const ReactionType& type, const std::string& origin);

/// A catalogue entry as "/api/im/reaction-types" lists it.
nlohmann::json reaction_type_json(const ReactionType& type, const std::string& origin);

/// The picture of a catalogue entry by its file name; nullopt for anything else.
std::optional<std::string> reaction_art(const std::string& file_name);

} // namespace lurq::devserver::im
