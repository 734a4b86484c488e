/*
 * Picks a random picture of a sticker kind from the art files on disk and describes it as JSON.
 * The first draw scans the directories into a map kept for the life of the process, so later draws
 * look the kind up there. A draw chooses a variant under a lock, then derives the result, label
 * and addresses from the variant's file name and reads the animation's length from the WebP file.
 */
#include "im/stickers.hpp"

#include <algorithm>
#include <map>
#include <mutex>
#include <random>
#include <vector>

#include "im/fixtures.hpp"

namespace lurq::devserver::im
{
namespace
{

struct Kind
{
    std::string asset_version;
    std::vector<std::string> variants;
};

/// The pictures of each kind, listed once.
const std::map<std::string, Kind>& kinds()
{
    // Initialized once even when several threads make the first draw together. Pictures added
    // later are not seen until the process restarts.
    static const std::map<std::string, Kind> listed = []
    {
        std::map<std::string, Kind> out;
        std::error_code error;
        const auto root = art_fixtures() / "lurq" / "meme" / "random";
        for (const char* name : {"rps", "dice", "food"})
        {
            std::vector<std::filesystem::path> versions;
            // With the error_code overload a missing directory gives an empty loop instead of an
            // exception, and the kind is then left out.
            for (const auto& entry : std::filesystem::directory_iterator(root / name, error))
            {
                if (entry.is_directory())
                    versions.push_back(entry.path());
            }
            if (versions.empty())
                continue;
            // Directory iteration has no fixed order, so sorting makes the choice of version
            // repeatable. The comparison is textual: "v10" comes before "v2".
            std::sort(versions.begin(), versions.end());
            Kind kind;
            kind.asset_version = versions.front().filename().string();
            for (const auto& entry : std::filesystem::directory_iterator(versions.front(), error))
            {
                if (entry.path().extension() == ".png")
                    kind.variants.push_back(entry.path().stem().string());
            }
            std::sort(kind.variants.begin(), kind.variants.end());
            // A listed kind has at least one variant; draw_random_sticker relies on this when it
            // computes size() - 1.
            if (!kind.variants.empty())
                out.emplace(name, std::move(kind));
        }
        return out;
    }();
    return listed;
}

/// "rps-rock" -> "rock", "dice-top-3-front-1" -> "3", "today-beef-noodles" -> "beef-noodles".
std::string result_of(const std::string& kind, const std::string& variant)
{
    if (kind == "dice")
    {
        // In "dice-top-3-front-1" the match is at 5, the digit at 9 and the next dash at 10, so
        // the length is 10 - 5 - 4 = 1.
        const auto top = variant.find("top-");
        return top == std::string::npos ? variant : variant.substr(top + 4, variant.find('-', top + 4) - top - 4);
    }
    const auto dash = variant.find('-');
    return dash == std::string::npos ? variant : variant.substr(dash + 1);
}

/// The length of an animated WebP: the sum of its frames' durations (0 when the file is missing or not one).
int64_t animation_ms(const std::string& relative_path)
{
    const auto bytes = read_art(relative_path);
    if (!bytes || bytes->size() < 12 || bytes->compare(0, 4, "RIFF") != 0 || bytes->compare(8, 4, "WEBP") != 0)
        return 0;
    const auto byte = [&](size_t at) { return int64_t(static_cast<unsigned char>((*bytes)[at])); };
    int64_t total = 0;
    for (size_t at = 12; at + 8 <= bytes->size();)
    {
        // A chunk is a four-byte tag, a little-endian size and the payload. The bytes are widened
        // to int64_t first, so the shift by 24 cannot reach a sign bit.
        const size_t size = size_t(byte(at + 4) | byte(at + 5) << 8 | byte(at + 6) << 16 | byte(at + 7) << 24);
        // A frame's duration is the 24-bit little-endian number at payload offset 12, so 15
        // payload bytes must be present. Bytes 100, 0, 0 add 100 ms.
        if (bytes->compare(at, 4, "ANMF") == 0 && at + 8 + 15 <= bytes->size())
            total += byte(at + 8 + 12) | byte(at + 8 + 13) << 8 | byte(at + 8 + 14) << 16;
        // Payloads are padded to an even length: a size of 15 moves on by 8 + 15 + 1 = 24.
        at += 8 + size + (size & 1);
    }
    return total;
}

// Turns "beef-noodles" into "Beef noodles".
std::string label_of(std::string result)
{
    std::replace(result.begin(), result.end(), '-', ' ');
    if (!result.empty())
        result[0] = char(std::toupper(static_cast<unsigned char>(result[0])));
    return result;
}

} // namespace

std::optional<nlohmann::json> draw_random_sticker(const std::string& kind, const std::string& origin)
{
    const auto found = kinds().find(kind);
    if (found == kinds().end())
        return std::nullopt;
    // The generator is shared by all calls and changes with each number drawn, so it is used only
    // while the mutex is held.
    static std::mutex mutex;
    static std::mt19937 random{std::random_device{}()};
    std::string variant;
    {
        std::lock_guard lock(mutex);
        const auto& variants = found->second.variants;
        variant = variants[std::uniform_int_distribution<size_t>(0, variants.size() - 1)(random)];
    }
    const std::string base = origin + "/lurq/meme/random/" + kind + "/" + found->second.asset_version + "/" + variant;
    const std::string result = result_of(kind, variant);
    const int64_t duration =
        animation_ms("lurq/meme/random/" + kind + "/" + found->second.asset_version + "/" + variant + ".webp");
    return nlohmann::json{{"source", "RANDOM"},
                          {"kind", kind},
                          {"result", result},
                          {"label", label_of(result)},
                          {"variant", variant},
                          {"assetVersion", found->second.asset_version},
                          {"filename", variant + ".webp"},
                          {"url", base + ".webp"},
                          {"stillUrl", base + ".png"},
                          {"description", kind + ": " + label_of(result)},
                          {"mediaKind", "MOTION"},
                          {"mediaType", "image/webp"},
                          {"durationMs", duration > 0 ? nlohmann::json(duration) : nlohmann::json(nullptr)}};
}

} // namespace lurq::devserver::im
