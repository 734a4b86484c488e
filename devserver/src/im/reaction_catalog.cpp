/*
 * Turns the catalogue JSON into a list of reaction types and answers lookups from it. The first
 * call of reaction_types loads the list into a static that later calls share, so a changed
 * catalogue is seen after a restart. The lookups by id and by picture name scan that list, and the
 * JSON form and picture addresses are built from its entries.
 */
#include "im/reaction_catalog.hpp"

#include "im/fixtures.hpp"

namespace lurq::devserver::im
{
namespace
{

using nlohmann::json;

// A missing field and one of another type both read as empty, so a bad entry is judged by the
// checks in load instead of throwing.
std::string text_of(const json& entry, const char* name)
{
    auto it = entry.find(name);
    return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::vector<ReactionType> load()
{
    std::vector<ReactionType> out;
    const auto text = read_art("reactions/catalog.json");
    // Parsing without exceptions gives a discarded value on bad JSON. That is not an object, so it
    // takes the same empty return as a missing file.
    const json catalogue = text ? json::parse(*text, nullptr, false) : json();
    if (!catalogue.is_object() || !catalogue.contains("types") || !catalogue["types"].is_array())
        return out;
    for (const auto& entry : catalogue["types"])
    {
        if (!entry.is_object())
            continue;
        ReactionType type;
        type.id = text_of(entry, "id");
        type.render_type = text_of(entry, "renderType");
        type.emoji = text_of(entry, "emoji");
        type.file = text_of(entry, "file");
        type.label = text_of(entry, "label");
        type.label_cn = text_of(entry, "labelCn");
        type.label_us = text_of(entry, "labelUs");
        type.description = text_of(entry, "description");
        if (type.description.empty())
            type.description = type.label;
        if (entry.contains("aliases") && entry["aliases"].is_array())
        {
            for (const auto& alias : entry["aliases"])
            {
                if (alias.is_string())
                    type.aliases.push_back(alias.get<std::string>());
            }
        }
        // An entry needs what its render type draws with: "image" needs a file, "unicode" an
        // emoji. An "image" entry with just an emoji is dropped, as is an unknown render type or
        // an empty id.
        const bool usable =
            type.render_type == "image" ? !type.file.empty() : type.render_type == "unicode" && !type.emoji.empty();
        if (!type.id.empty() && usable)
            out.push_back(std::move(type));
    }
    return out;
}

} // namespace

const std::vector<ReactionType>& reaction_types()
{
    static const std::vector<ReactionType> types = load();
    return types;
}

// The pointer stays valid for the life of the program because the list is not changed after
// loading. With duplicate ids the first entry wins.
const ReactionType* find_reaction_type(const std::string& id)
{
    for (const auto& type : reaction_types())
    {
        if (type.id == id)
            return &type;
    }
    return nullptr;
}

std::string reaction_asset_url(const ReactionType& type, const std::string& origin)
{
    return origin + "/assets/reactions/" + type.file;
}

json reaction_type_json(const ReactionType& type, const std::string& origin)
{
    // Exactly one of emoji and assetUrl is filled, the other is null, so a client can tell the two
    // kinds apart by either field.
    const bool image = type.render_type == "image";
    return {{"id", type.id},
            {"renderType", type.render_type},
            {"emoji", image ? json(nullptr) : json(type.emoji)},
            {"assetUrl", image ? json(reaction_asset_url(type, origin)) : json(nullptr)},
            {"label", type.label},
            {"description", type.description},
            {"aliases", type.aliases},
            {"labelCn", type.label_cn.empty() ? json(nullptr) : json(type.label_cn)},
            {"labelUs", type.label_us.empty() ? json(nullptr) : json(type.label_us)}};
}

std::optional<std::string> reaction_art(const std::string& file_name)
{
    // The name must equal the file of an image entry before anything is read, so other files in
    // that directory are not served here.
    for (const auto& type : reaction_types())
    {
        if (type.render_type == "image" && type.file == file_name)
            return read_art("reactions/" + file_name);
    }
    return std::nullopt;
}

} // namespace lurq::devserver::im
