#include "im/reaction_catalog.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "im/png.hpp"

namespace lurq::devserver::im
{
namespace
{

/// Where the art generator drops the pictures: devserver/assets/reactions beside this source tree.
std::filesystem::path art_folder()
{
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "assets" / "reactions";
}

} // namespace

const std::vector<ReactionType>& reaction_types()
{
    static const std::vector<ReactionType> types = {
        {"thumbs_up", "unicode", "\U0001F44D", "Like", "赞", "Like", "A thumbs up", {"like", "thumbsup"}, 0},
        {"heart", "unicode", "\u2764\uFE0F", "Love", "爱心", "Love", "A red heart", {"love"}, 0},
        {"laugh", "unicode", "\U0001F602", "Haha", "笑哭", "Haha", "Tears of joy", {"haha", "lol"}, 0},
        {"wow", "unicode", "\U0001F62E", "Wow", "惊讶", "Wow", "An open mouth", {"surprised"}, 0},
        {"sad", "unicode", "\U0001F622", "Sad", "难过", "Sad", "A crying face", {"cry"}, 0},
        {"clap", "unicode", "\U0001F44F", "Clap", "鼓掌", "Clap", "Clapping hands", {"applause"}, 0},
        {"octo_love",
         "image",
         nullptr,
         "Octo love",
         "章鱼爱心",
         "Octo love",
         "The octopus hugs a heart",
         {"octolove"},
         0xF28AB2},
        {"octo_wave", "image", nullptr, "Wave", "挥手", "Wave", "The octopus waves hello", {"hello", "hi"}, 0x7FC8F8},
        {"octo_party",
         "image",
         nullptr,
         "Party",
         "派对",
         "Party",
         "The octopus throws confetti",
         {"celebrate"},
         0xFFC857},
        {"octo_sleepy", "image", nullptr, "Sleepy", "困了", "Sleepy", "The octopus nods off", {"tired"}, 0xB8A1E3},
        {"octo_cheer", "image", nullptr, "Cheer", "加油", "Cheer", "The octopus cheers you on", {"go"}, 0x8BD7A1},
        {"octo_hug", "image", nullptr, "Hug", "抱抱", "Hug", "The octopus opens its arms", {"hugs"}, 0xFF9F7A},
    };
    return types;
}

const ReactionType* find_reaction_type(const std::string& id)
{
    for (const auto& type : reaction_types())
    {
        if (id == type.id)
            return &type;
    }
    return nullptr;
}

std::string reaction_asset_url(const ReactionType& type, const std::string& origin)
{
    return origin + "/assets/reactions/" + type.id + ".png";
}

nlohmann::json reaction_type_json(const ReactionType& type, const std::string& origin)
{
    const bool image = std::string(type.render_type) == "image";
    nlohmann::json aliases = nlohmann::json::array();
    for (const char* alias : type.aliases)
        aliases.push_back(alias);
    return {{"id", type.id},
            {"renderType", type.render_type},
            {"emoji", image ? nlohmann::json(nullptr) : nlohmann::json(type.emoji)},
            {"assetUrl", image ? nlohmann::json(reaction_asset_url(type, origin)) : nlohmann::json(nullptr)},
            {"label", type.label},
            {"description", type.description},
            {"aliases", aliases},
            {"labelCn", type.label_cn},
            {"labelUs", type.label_us}};
}

std::optional<std::string> reaction_art(const std::string& file_name)
{
    for (const auto& type : reaction_types())
    {
        if (std::string(type.render_type) != "image" || file_name != std::string(type.id) + ".png")
            continue;
        std::ifstream in(art_folder() / file_name, std::ios::binary);
        if (in)
        {
            std::stringstream bytes;
            bytes << in.rdbuf();
            return bytes.str();
        }
        return placeholder_png(type.placeholder_rgb);
    }
    return std::nullopt;
}

} // namespace lurq::devserver::im
