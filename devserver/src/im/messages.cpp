/*
 * Stores chat messages and reads them back as one member sees them. The member's reads append
 * their own conditions to a shared SQL tail, k_visible, and bind their values after the three that
 * view() supplies, so the order of placeholders and of push_back calls must stay in step. Backward
 * reads go through descending(), and around() builds its window from page_before() and
 * page_after(). Rows are ordered by seq, which insert_message() draws from a counter on the
 * conversation row.
 */
#include "im/messages.hpp"

#include "im/records.hpp"

namespace lurq::devserver::im
{
namespace
{

using nlohmann::json;

/// Rows of a member's view: the conversation above the cleared mark, without the messages deleted for them.
const std::string k_visible = " FROM messages m WHERE m.conversation_id = ? AND m.seq > ? AND NOT EXISTS (SELECT 1 "
                              "FROM deleted_for_me d WHERE d.user_no = ? AND d.message_id = m.id)";

// The text ends inside the WHERE clause, so callers can append " AND ..." tests, and ORDER BY or
// LIMIT only after those.
std::string select_visible()
{
    return std::string("SELECT ") + k_message_columns + k_visible;
}

// Matches the three placeholders of k_visible in order: conversation, cleared mark, user.
std::vector<db::Value> view(const Member& member)
{
    return {member.conversation_id, member.cleared_before_seq, member.user_no};
}

bool exists(db::Database& db, const Member& member, const std::string& condition, int64_t seq)
{
    auto params = view(member);
    params.push_back(seq);
    return !db.rows("SELECT 1" + k_visible + " AND " + condition + " LIMIT 1", params).empty();
}

/// Rows fetched newest first, `limit + 1` of them to learn whether more exist; returned ascending.
Page descending(db::Database& db, const std::string& sql, std::vector<db::Value> params, int64_t limit)
{
    // With a limit of 20 this asks for 21 rows: getting 21 means more exist, 20 or fewer means the
    // end was reached.
    params.push_back(limit + 1);
    auto rows = db.rows(sql + " ORDER BY m.seq DESC LIMIT ?", params);
    Page page;
    page.has_more = int64_t(rows.size()) > limit;
    // The rows are still newest first here, so the spare one dropped from the back is the oldest.
    if (page.has_more)
        rows.pop_back();
    page.rows.assign(std::make_move_iterator(rows.rbegin()), std::make_move_iterator(rows.rend()));
    return page;
}

} // namespace

int64_t insert_message(db::Database& db, const NewMessage& message)
{
    // One statement raises the counter and reads it, so a last_seq of 7 becomes 8 and this message
    // gets 8. An unknown conversation updates no row, and the throw comes before anything is
    // inserted.
    const auto seq =
        db.query_one("UPDATE conversations SET last_seq = last_seq + 1 WHERE conversation_id = ? RETURNING last_seq",
                     message.conversation_id);
    if (!seq)
        throw db::DatabaseError("no conversation " + message.conversation_id);
    // A null payload and an absent ext are passed as nullopt, because dump() on a JSON null would
    // give the text "null" instead.
    db.exec(
        "INSERT INTO messages (conversation_id, seq, client_message_id, sender_participant_id, sender_user_no, "
        "sender_endpoint_id, message_type, payload_schema, payload, ext, preview, received_at, quoted_message_id) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        message.conversation_id, (*seq)["last_seq"].get<int64_t>(), message.client_message_id,
        message.sender_participant_id, message.sender_user_no, message.sender_endpoint_id, message.type, message.schema,
        message.payload.is_null() ? std::optional<std::string>() : std::optional<std::string>(message.payload.dump()),
        message.ext ? std::optional<std::string>(message.ext->dump()) : std::nullopt, message.preview,
        message.received_at, message.quoted_message_id);
    return db.last_insert_id();
}

Page newest_page(db::Database& db, const Member& member, int64_t limit)
{
    return descending(db, select_visible(), view(member), limit);
}

Page page_before(db::Database& db, const Member& member, int64_t before_seq, int64_t limit)
{
    auto params = view(member);
    params.push_back(before_seq);
    return descending(db, select_visible() + " AND m.seq < ?", params, limit);
}

// Sorts ascending to get the rows closest above after_seq: from 5 with a limit of 2 it returns 6
// and 7, not the newest two. The spare row at the back is therefore the newest.
Page page_after(db::Database& db, const Member& member, int64_t after_seq, int64_t limit)
{
    auto params = view(member);
    params.push_back(after_seq);
    params.push_back(limit + 1);
    auto rows = db.rows(select_visible() + " AND m.seq > ? ORDER BY m.seq ASC LIMIT ?", params);
    Page page;
    page.has_more = int64_t(rows.size()) > limit;
    if (page.has_more)
        rows.pop_back();
    page.rows = std::move(rows);
    return page;
}

// A hidden message still anchors the window. With a cleared mark of 10, seq 4 and per_side 2,
// nothing lies before, and the result is the first two visible rows above 10.
Around around(db::Database& db, const Member& member, int64_t seq, int64_t per_side)
{
    Around out;
    auto params = view(member);
    params.push_back(seq);
    auto centre = db.rows(select_visible() + " AND m.seq = ?", params);
    // a message hidden from this member (deleted for them) still has neighbours to show; a number that was
    // never used has none
    if (centre.empty() &&
        (per_side == 0 ||
         !db.query_one("SELECT 1 FROM messages WHERE conversation_id = ? AND seq = ?", member.conversation_id, seq)))
        return out;
    Page before = page_before(db, member, seq, per_side);
    Page after = page_after(db, member, seq, per_side);
    out.rows = std::move(before.rows);
    if (!centre.empty())
        out.rows.push_back(std::move(centre.front()));
    for (auto& row : after.rows)
        out.rows.push_back(std::move(row));
    // A stored but hidden message may have no visible neighbours; front() and back() below need at
    // least one row.
    if (out.rows.empty())
        return out;
    out.has_before = exists(db, member, "m.seq < ?", out.rows.front()["seq"].get<int64_t>());
    out.has_after = exists(db, member, "m.seq > ?", out.rows.back()["seq"].get<int64_t>());
    return out;
}

Page search(db::Database& db, const Member& member, const std::string& keyword, std::optional<int64_t> before_seq,
            int64_t limit)
{
    std::string pattern = "%";
    // Escapes the LIKE wildcards so they match literally: the keyword 50% becomes the pattern
    // %50\%%. An empty keyword gives %%, which matches any text.
    for (char c : keyword)
    {
        if (c == '%' || c == '_' || c == '\\')
            pattern += '\\';
        pattern += c;
    }
    pattern += "%";
    auto params = view(member);
    // Without a cursor the largest integer stands in, so the same SQL serves the first page and
    // later ones.
    params.push_back(before_seq.value_or(INT64_MAX));
    params.push_back(pattern);
    return descending(db,
                      select_visible() + " AND m.seq < ? AND m.message_type = 'TEXT' AND m.status IN ('NORMAL', "
                                         "'EDITED') AND json_extract(m.payload, '$.text') LIKE ? ESCAPE '\\'",
                      params, limit);
}

std::optional<json> visible_row(db::Database& db, const Member& member, int64_t row)
{
    auto params = view(member);
    params.push_back(row);
    return db.row(select_visible() + " AND m.id = ?", params);
}

// The explicit IS NULL test keeps messages without a user number, since NULL != ? is not true in
// SQL. Both marks apply: cleared at 10 and read at 7 counts from 11.
int64_t unread_count(db::Database& db, const Member& member)
{
    auto params = view(member);
    params.push_back(member.read_seq);
    params.push_back(member.user_no);
    const auto row = db.row("SELECT COUNT(*) AS n" + k_visible +
                                " AND m.seq > ? AND (m.sender_user_no IS NULL OR m.sender_user_no != ?) AND "
                                "m.message_type != 'SYSTEM_EVENT' AND m.status IN ('NORMAL', 'EDITED') AND "
                                "m.sender_participant_id NOT LIKE '%:system'",
                            params);
    return row ? (*row)["n"].get<int64_t>() : 0;
}

// Grouping gives one row per sender, ordered by their latest unread seq: if A wrote 5 and 9 and B
// wrote 7, A comes first.
std::vector<std::string> unread_speakers(db::Database& db, const Member& member)
{
    auto params = view(member);
    params.push_back(member.read_seq);
    params.push_back(member.user_no);
    std::vector<std::string> speakers;
    for (const auto& row : db.rows("SELECT m.sender_user_no AS user_no, MAX(m.seq) AS last" + k_visible +
                                       " AND m.seq > ? AND m.sender_user_no IS NOT NULL AND m.sender_user_no != ? AND "
                                       "m.message_type != 'SYSTEM_EVENT' AND m.status IN ('NORMAL', 'EDITED') "
                                       "GROUP BY m.sender_user_no ORDER BY last DESC",
                                   params))
        speakers.push_back(row["user_no"].get<std::string>());
    return speakers;
}

// Unlike the unread queries, this one also accepts the member's own messages and ignores the read
// mark.
std::optional<json> last_preview_row(db::Database& db, const Member& member)
{
    return db.row(select_visible() +
                      " AND m.message_type != 'SYSTEM_EVENT' AND m.status IN ('NORMAL', 'EDITED') ORDER BY m.seq "
                      "DESC LIMIT 1",
                  view(member));
}

} // namespace lurq::devserver::im
