/*
 * Holds what is known of each sticker and turns it into the JSON that clients read. Preset and
 * fixture stickers sit in a constant table, while uploaded and cloned ones go into an in-memory
 * registry behind a mutex; find_meme looks in the table first and then in the registry. Which
 * custom stickers a user has, and in what order, is kept apart from both, as a list of ids in the
 * database. A new sticker therefore takes two steps: register_custom_meme gives it an id, then the
 * caller puts that id in the list and saves it.
 */
#include "im/memes.hpp"

#include <algorithm>
#include <map>
#include <mutex>

namespace lurq::devserver::im
{
namespace
{

using nlohmann::json;

// The name of the user_flags row that holds a user's list as a JSON array of ids. Under another
// name existing lists would not be found, and users would be back at the fixture memes.
constexpr const char* k_list_flag = "custom_memes";

// The position decides the id: the first file is 71 and the sixteenth 86. Inserting in the middle
// shifts the later ids, and a longer list also needs the upper bound in preset_groups raised.
const char* const k_default_files[] = {
    "01_glowing-with-happiness.png",
    "02_im-outta-here.png",
    "03_clown-moment.png",
    "04_sending-you-a-kiss.png",
    "05_just-a-little-poke.png",
    "06_poor-little-me.png",
    "07_roger-that.png",
    "08_yay.png",
    "09_umm.png",
    "10_hmm-let-me-think.png",
    "11_wow.png",
    "12_lazing-around-on-my-phone.png",
    "13_oops-my-brain-just-crashed.png",
    "14_serious-mode.png",
    "15_milk-tea-keeps-me-alive.png",
    "16_high-five.png",
};

// The second preset group and the fixture custom memes borrow the random-sticker stills the art generator drew.
const char* const k_food = "/lurq/meme/random/food/food-no-mascot-v1/";
const char* const k_dice = "/lurq/meme/random/dice/lurq-octopus-pips-white-v1/";
const std::vector<std::pair<int64_t, std::string>> k_party = {
    {201, "today-burger"}, {202, "today-pizza"}, {203, "today-sushi"}, {204, "today-dumplings"}};
// These ids are both the custom memes in the table and the starting list of a user who has no
// saved one.
const std::vector<std::pair<int64_t, std::string>> k_fixture_custom = {
    {501, "dice-top-1-front-2"}, {502, "dice-top-3-front-1"}, {503, "dice-top-5-front-1"}};

MemeFacts preset(int64_t id, std::string filename, std::string path, const char* type)
{
    MemeFacts meme;
    meme.id = id;
    meme.filename = std::move(filename);
    meme.path = std::move(path);
    meme.media_type = type;
    return meme;
}

// Built once on first use and constant from then on, so it is read without a lock.
const std::map<int64_t, MemeFacts>& fixtures()
{
    static const std::map<int64_t, MemeFacts> table = []
    {
        std::map<int64_t, MemeFacts> out;
        // Must match the range 71 to 86 that preset_groups walks.
        int64_t id = 71;
        for (const char* file : k_default_files)
        {
            out.emplace(id, preset(id, file, std::string("/lurq/meme/default-3/") + file, "image/png"));
            ++id;
        }
        for (const auto& [party_id, still] : k_party)
            out.emplace(party_id, preset(party_id, still + ".png", k_food + still + ".png", "image/png"));
        for (const auto& [custom_id, still] : k_fixture_custom)
        {
            auto meme = preset(custom_id, still + ".png", k_dice + still + ".png", "image/png");
            // Marks the fixture as a user's meme, which lets it be cloned and gives it the custom
            // cache key and source.
            meme.custom = true;
            out.emplace(custom_id, std::move(meme));
        }
        return out;
    }();
    return table;
}

// Uploaded and cloned memes with their picture bytes, kept in memory only. The mutex guards all
// three members. Ids start at 10001, clear of the table's ids, which find_meme would otherwise
// return first.
struct Registry
{
    std::mutex mutex;
    int64_t next_id = 10001;
    std::map<int64_t, MemeFacts> memes;
    /// File name under "/lurq/meme/custom/" -> (content type, bytes).
    std::map<std::string, std::pair<std::string, std::string>> files;
};

Registry& registry()
{
    static Registry instance;
    return instance;
}

// Unknown ids are left out, so the group may hold fewer memes than ids.
json group_json(int64_t id, const std::string& name, const std::string& icon, const std::vector<int64_t>& ids,
                const std::string& origin)
{
    json memes = json::array();
    for (int64_t meme_id : ids)
    {
        if (auto meme = find_meme(meme_id))
            memes.push_back(meme_json(*meme, origin));
    }
    return {{"id", id}, {"name", name}, {"iconUrl", origin + icon}, {"memes", memes}};
}

} // namespace

// Returns a copy, so the caller holds nothing that points into the registry once the lock is
// released.
std::optional<MemeFacts> find_meme(int64_t id)
{
    if (const auto found = fixtures().find(id); found != fixtures().end())
        return found->second;
    auto& reg = registry();
    std::lock_guard lock(reg.mutex);
    if (const auto found = reg.memes.find(id); found != reg.memes.end())
        return found->second;
    return std::nullopt;
}

// The cache key depends on the custom flag: 71 gives "meme:71" and 501 gives "custom-meme:501".
// Origin and path are simply joined, so the path must begin with a slash.
json meme_json(const MemeFacts& meme, const std::string& origin)
{
    json out = {{"id", meme.id},
                {"filename", meme.filename},
                {"url", origin + meme.path},
                {"mediaKind", meme.media_kind},
                {"mediaType", meme.media_type},
                {"durationMs", nullptr},
                {"cacheKey", (meme.custom ? "custom-meme:" : "meme:") + std::to_string(meme.id)}};
    if (meme.custom)
        out["source"] = "CUSTOM";
    return out;
}

json preset_groups(const std::string& origin)
{
    std::vector<int64_t> defaults;
    for (int64_t id = 71; id <= 86; ++id)
        defaults.push_back(id);
    std::vector<int64_t> party;
    for (const auto& entry : k_party)
        party.push_back(entry.first);
    return json::array({group_json(3, "default-3", "/lurq/meme/groups/default-3.png", defaults, origin),
                        group_json(5, "party-5", std::string(k_food) + "today-pizza.png", party, origin)});
}

std::vector<int64_t> custom_list(db::Database& db, const std::string& user_no)
{
    std::vector<int64_t> ids;
    auto row = db.query_one("SELECT value FROM user_flags WHERE user_no = ? AND name = ?", user_no, k_list_flag);
    // No row means the list was never saved. A user who deleted everything has a row with "[]" and
    // gets an empty list, not the fixtures again.
    if (!row)
    {
        for (const auto& entry : k_fixture_custom)
            ids.push_back(entry.first);
        return ids;
    }
    // Parsing without exceptions: text that is not valid JSON gives a value that is no array, and
    // so an empty list.
    const auto parsed = json::parse((*row)["value"].get<std::string>(), nullptr, false);
    if (parsed.is_array())
    {
        for (const auto& id : parsed)
        {
            if (id.is_number_integer())
                ids.push_back(id.get<int64_t>());
        }
    }
    return ids;
}

// Writes the whole list, so callers read it, change it and pass it back complete.
void save_custom_list(db::Database& db, const std::string& user_no, const std::vector<int64_t>& ids)
{
    db.exec("INSERT OR REPLACE INTO user_flags (user_no, name, value) VALUES (?, ?, ?)", user_no, k_list_flag,
            json(ids).dump());
}

MemeFacts register_custom_meme(MemeFacts facts, std::optional<std::string> bytes)
{
    auto& reg = registry();
    std::lock_guard lock(reg.mutex);
    // The id is taken under the lock, so two registrations cannot get the same one.
    facts.id = reg.next_id++;
    facts.custom = true;
    // An upload gets its own file: a GIF with id 10001 becomes "10001.gif" under
    // "/lurq/meme/custom/". Without bytes the given name and path stay, which is how a clone keeps
    // its source's picture.
    if (bytes)
    {
        const std::string extension = facts.media_type == "image/gif" ? ".gif" : ".webp";
        facts.filename = std::to_string(facts.id) + extension;
        facts.path = "/lurq/meme/custom/" + facts.filename;
        reg.files[facts.filename] = {facts.media_type, std::move(*bytes)};
    }
    reg.memes[facts.id] = facts;
    return facts;
}

std::optional<std::pair<std::string, std::string>> uploaded_meme_bytes(const std::string& file)
{
    auto& reg = registry();
    std::lock_guard lock(reg.mutex);
    // An exact match on the stored name, with no file system involved. The pair is copied out
    // while the lock is held.
    if (const auto found = reg.files.find(file); found != reg.files.end())
        return found->second;
    return std::nullopt;
}

} // namespace lurq::devserver::im
