/*
 * Writes the seed's chat history in one pass over conversations and participants that must already
 * exist. The local Seeder does the database work: text() stores a message and returns its row id,
 * which later steps use to quote it or react to it, and last_seq() tells read_up_to() where a
 * conversation ends. So in each conversation the messages go in first, then any reactions, then
 * the read marks. Times count back from a single now, oldest message first.
 */
#include "seed/seed_messages.hpp"

#include <string>
#include <vector>

#include "app/app.hpp"
#include "im/ids.hpp"
#include "im/messages.hpp"
#include "im/payloads.hpp"

namespace lurq::devserver::seed
{
namespace
{

// In milliseconds, the unit of now_ms() and of the stored times.
constexpr int64_t k_minute = 60 * 1000;

// The book club loop cycles through these 20 lines, so its 300 messages repeat the list 15 times.
// Adding a line shifts which text each message gets, but not the number of messages.
const char* const k_book_club_lines[] = {
    "Has everyone started the new one?",
    "Halfway through! The second chapter surprised me.",
    "I keep reading it on the bus and missing my stop.",
    "Same. The letters between the sisters are my favourite part.",
    "Do we meet on Sunday or Monday this time?",
    "Sunday works for me, the café by the river?",
    "Sunday at four, then.",
    "Who picks the next book?",
    "I nominate something shorter, please.",
    "Fair. The last one was 700 pages.",
    "I brought the annotated copy, happy to lend it.",
    "The ending was not what I expected at all.",
    "No spoilers! I'm still on part two.",
    "Sorry, sorry. Deleting that thought from my memory.",
    "Did anyone else cry at the lighthouse scene?",
    "Maybe a little.",
    "A lot, actually.",
    "I made a playlist for the book, want it?",
    "Yes please!",
    "Next month: poetry? We've never tried it.",
};

struct Seeder
{
    // Borrowed from the App, which must outlive the Seeder.
    db::Database& db;

    // Returns the id that react() and a later quoted argument expect, not the message's seq in the
    // conversation.
    int64_t text(const std::string& conversation_id, const std::string& user_no, const std::string& body, int64_t at,
                 std::optional<int64_t> quoted = std::nullopt)
    {
        im::NewMessage message;
        message.conversation_id = conversation_id;
        // "ai" is a marker, not a user number: it selects the conversation's agent participant.
        message.sender_participant_id = user_no == "ai" ? im::agent_participant_id(conversation_id)
                                                        : im::user_participant_id(conversation_id, user_no);
        if (user_no != "ai")
        {
            message.sender_user_no = user_no;
            // Built from conversation and time, so two user messages in one conversation need
            // different times to keep their ids apart.
            message.client_message_id = "seed-" + conversation_id + "-" + std::to_string(at);
        }
        message.type = "TEXT";
        message.schema = "text.v1";
        message.payload = {{"text", body}};
        message.preview = im::preview_of(message.type, message.payload);
        message.quoted_message_id = quoted;
        message.received_at = at;
        return im::insert_message(db, message);
    }

    void read_up_to(const std::string& conversation_id, const std::string& user_no, int64_t seq)
    {
        // Sets the mark outright, even to a lower value, and changes nothing if the user has no
        // participant row there.
        db.exec("UPDATE participants SET read_seq = ? WHERE conversation_id = ? AND user_no = ?", seq, conversation_id,
                user_no);
    }

    int64_t last_seq(const std::string& conversation_id)
    {
        // The result is dereferenced unchecked, so the conversation must exist.
        return (*db.query_one("SELECT last_seq FROM conversations WHERE conversation_id = ?",
                              conversation_id))["last_seq"]
            .get<int64_t>();
    }

    void react(int64_t row, const std::string& type, const std::string& participant_id, int64_t at)
    {
        db.exec("INSERT INTO reactions (message_id, reaction_type_id, participant_id, created_at) VALUES (?, ?, ?, ?)",
                row, type, participant_id, at);
        // Each reaction raises the version by one, so the two on the last book club message add 2.
        db.exec("UPDATE messages SET reaction_version = reaction_version + 1 WHERE id = ?", row);
    }
};

} // namespace

void apply_messages(app::App& app)
{
    Seeder seed{app.db()};
    const int64_t now = app.now_ms();
    const std::vector<std::string> club = {"100001", "100002", "100003"};
    const std::string book_club = "conv-group-1002";
    const int64_t lines = int64_t(std::size(k_book_club_lines));
    const int64_t count = 300;
    int64_t last = 0;
    int64_t quoted = 0;
    for (int64_t i = 0; i < count; ++i)
    {
        // One message every 20 minutes: i = 0 lies 6000 minutes (100 hours) back, i = 299 lies 20
        // minutes back.
        const int64_t at = now - (count - i) * 20 * k_minute;
        // The agent speaks at i = 16, 33, 50 and so on; otherwise the three members take turns by
        // i % 3.
        const std::string sender = i % 17 == 16 ? "ai" : club[size_t(i % 3)];
        // Message 296 quotes message 291, whose id is stored five rounds earlier, so the quoted
        // row exists by then.
        last = seed.text(book_club, sender, k_book_club_lines[i % lines], at,
                         i == count - 4 ? std::optional<int64_t>(quoted) : std::nullopt);
        if (i == count - 9)
            quoted = last;
    }
    // Reactions come 10 and 9 minutes before now, later than the message they belong to.
    seed.react(last, "heart", im::user_participant_id(book_club, "100002"), now - 10 * k_minute);
    seed.react(last, "party", im::user_participant_id(book_club, "100003"), now - 9 * k_minute);
    const int64_t book_club_last = seed.last_seq(book_club);
    // Marks are counted back from the real end of the conversation, so they hold if the message
    // count changes: Mira stays 6 behind, Theo is up to date, Juno is 20 behind.
    seed.read_up_to(book_club, "100001", book_club_last - 6);
    seed.read_up_to(book_club, "100002", book_club_last);
    seed.read_up_to(book_club, "100003", book_club_last - 20);

    const std::string pair = "conv-group-1001";
    const char* const pair_lines[][2] = {
        {"100001", "Morning! Coffee later?"},      {"100002", "Always. 3pm?"},
        {"100001", "Perfect, see you there."},     {"100002", "Running ten minutes late, sorry!"},
        {"100001", "No rush, I grabbed a table."}, {"100002", "Thanks for today, that was fun."}};
    // The six lines are 45 minutes apart, from 270 minutes ago to 45 minutes ago.
    for (size_t i = 0; i < std::size(pair_lines); ++i)
        seed.text(pair, pair_lines[i][0], pair_lines[i][1], now - int64_t(std::size(pair_lines) - i) * 45 * k_minute);
    // One short of the end, which leaves Theo's closing line unread for Mira.
    seed.read_up_to(pair, "100001", seed.last_seq(pair) - 1);
    seed.read_up_to(pair, "100002", seed.last_seq(pair));

    seed.text("conv-group-1003", "100002", "Did you water the plants?", now - 5 * 60 * k_minute);
    seed.text("conv-group-1003", "100003", "Yes, all of them.", now - 4 * 60 * k_minute);
    seed.read_up_to("conv-group-1003", "100002", seed.last_seq("conv-group-1003"));
    seed.read_up_to("conv-group-1003", "100003", seed.last_seq("conv-group-1003"));

    seed.text("conv-group-1004", "100003", "Greetings from the other side of the world!", now - 3 * 60 * k_minute);
    seed.text("conv-group-1004", "100001", "Ha, what time is it there?", now - 170 * k_minute);
    // Only Mira's mark moves; Juno's stays where joining the island left it.
    seed.read_up_to("conv-group-1004", "100001", seed.last_seq("conv-group-1004"));

    // Every private AI chat opens with the agent's greeting, already read.
    for (const auto& row : seed.db.query("SELECT c.conversation_id, c.owner_user_no, p.nickname FROM conversations c "
                                         "JOIN profiles p ON p.user_no = c.owner_user_no WHERE c.type = 'DIRECT_AI'"))
    {
        // A NULL nickname is not a JSON string, so the greeting falls back to "there".
        const std::string conversation_id = row["conversation_id"].get<std::string>();
        const std::string name = row["nickname"].is_string() ? row["nickname"].get<std::string>() : "there";
        // 29 days back is one day after the islands were founded.
        seed.text(conversation_id, "ai", "Hi " + name + "! I'm Octo, this island's octopus. Ask me anything.",
                  now - 29LL * 24 * 60 * k_minute);
        // The literal 1 relies on the greeting being the first message of its conversation.
        seed.read_up_to(conversation_id, row["owner_user_no"].get<std::string>(), 1);
    }
}

} // namespace lurq::devserver::seed
