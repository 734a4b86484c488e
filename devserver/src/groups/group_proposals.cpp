/*
 * Turns a group idea into a stored setup proposal, and later turns that proposal into the plan
 * text a new group takes. make_proposal fills a JSON body from the constant table and the idea,
 * saves it in collab_proposals under the user and returns it with its id. plan_from_proposal must
 * come after it: it finds the row by id and user and reads back the same key names, so a key
 * renamed in one has to be renamed in the other.
 */
#include "groups/group_proposals.hpp"

#include <algorithm>
#include <array>

namespace lurq::devserver::groups
{
namespace
{

using nlohmann::json;

struct Suggestion
{
    const char* id;
    const char* title;
    const char* description;
    // An entry with a single skill leaves the second slot null, and make_proposal skips it.
    std::array<const char*, 2> skills;
};

constexpr std::array<Suggestion, 3> k_suggestions = {{
    {"plan-reminders",
     "Keep the dates",
     "I remind everyone before you meet, so nobody misses a get-together.",
     {"reminder", nullptr}},
    {"plan-notebook",
     "Shared notes",
     "I keep your plans, lists and ideas in the group's notebook.",
     {"notebook", "photos"}},
    {"plan-games", "Break the ice", "A quick game when the chat goes quiet.", {"draw", "dice"}},
}};

// The limit counts bytes. With a limit of 40 and a three-byte character at bytes 39 to 41, the cut
// steps back from 40 to 39 and the whole character is dropped. Half a character would make the
// later dump() throw, since it rejects invalid UTF-8.
std::string shortened(const std::string& text, size_t max_bytes)
{
    if (text.size() <= max_bytes)
        return text;
    size_t cut = max_bytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut; // never split a UTF-8 sequence
    return text.substr(0, cut);
}

} // namespace

json make_proposal(db::Database& db, const std::string& user_no, const std::string& intent, bool without_ids)
{
    // Four stored rows make the next id "proposal-5". Ids stay distinct as long as single rows are
    // not deleted.
    const auto count = db.query_one("SELECT COUNT(*) AS n FROM collab_proposals");
    const std::string proposal_id = "proposal-" + std::to_string((*count)["n"].get<int64_t>() + 1);
    json capabilities = json::array();
    for (size_t i = 0; i < k_suggestions.size(); ++i)
    {
        const auto& suggestion = k_suggestions[i];
        json skills = json::array();
        for (const char* skill : suggestion.skills)
        {
            if (skill)
                skills.push_back(skill);
        }
        json item = {{"id", suggestion.id},
                     {"skills", skills},
                     {"capability", "chat"},
                     {"title", suggestion.title},
                     {"description", suggestion.description}};
        // A suggestion without an id can't be picked later, because plan_from_proposal matches by
        // id.
        if (without_ids && i + 1 == k_suggestions.size())
            item.erase("id");
        capabilities.push_back(item);
    }
    const std::string title = shortened(intent, 40);
    const json proposal = {{"intro", "Here is how I see your group."},
                           {"welcome", "Welcome, everyone! I'm Octo, and I'm glad to be here."},
                           {"understanding", "Friends who want to stay in touch: " + shortened(intent, 7000)},
                           {"assistantRole", "I keep track of plans and keep the chat going."},
                           {"title", title},
                           {"theme", shortened(intent, 8000)},
                           {"capabilities", capabilities}};
    db.exec("INSERT INTO collab_proposals (proposal_id, user_no, body) VALUES (?, ?, ?)", proposal_id, user_no,
            proposal.dump());
    return {
        {"availability", "READY"}, {"setupProtocolVersion", 2}, {"proposalId", proposal_id}, {"proposal", proposal}};
}

std::optional<ProposedPlan> plan_from_proposal(db::Database& db, const std::string& user_no,
                                               const std::string& proposal_id, const std::vector<std::string>& kept)
{
    // Matching on the user as well makes someone else's proposal look the same as an unknown one.
    auto row =
        db.query_one("SELECT body FROM collab_proposals WHERE proposal_id = ? AND user_no = ?", proposal_id, user_no);
    if (!row)
        return std::nullopt;
    const json proposal = json::parse((*row)["body"].get<std::string>());
    json items = json::array();
    for (const auto& capability : proposal["capabilities"])
    {
        // The contains test has to come first, as reading a missing key of a const json object is
        // undefined. Items follow the proposal's order, a repeated id adds nothing, and unknown
        // ids are ignored: keeping "plan-games", then "plan-reminders", gives reminders first.
        if (capability.contains("id") &&
            std::find(kept.begin(), kept.end(), capability["id"].get<std::string>()) != kept.end())
            items.push_back({{"title", capability["title"]},
                             {"description", capability["description"]},
                             {"skills", capability["skills"]}});
    }
    const json plan = {
        {"version", 1},
        {"items", items},
        {"welcome", {{"text", proposal["welcome"]}, {"theme", proposal["theme"]}, {"locale", "en-US"}}},
        {"narrative", {{"understanding", proposal["understanding"]}, {"assistantRole", proposal["assistantRole"]}}}};
    return ProposedPlan{proposal["theme"].get<std::string>(), plan.dump()};
}

} // namespace lurq::devserver::groups
