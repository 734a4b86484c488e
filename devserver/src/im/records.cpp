/*
 * Turns stored message rows into the JSON records that clients receive. message_records works on a
 * whole page: it first gathers the quoted rows, the reactions and the display names with one query
 * for each kind, then builds the records from those maps in the order of the rows. Single messages
 * take the same path through message_record, so both forms agree. Content of recalled, deleted or
 * redacted messages is withheld while the records are built, not in the queries.
 */
#include "im/records.hpp"

#include <algorithm>
#include <map>
#include <set>

#include "chat_cards/card_store.hpp"
#include "http/iso_time.hpp"
#include "im/ids.hpp"
#include "im/reaction_catalog.hpp"

namespace lurq::devserver::im
{
namespace
{

using nlohmann::json;

// A time that was not set is null in the row and stays null, instead of turning into a date.
json iso_or_null(const json& ms)
{
    return ms.is_number_integer() ? json(http::iso_utc(ms.get<int64_t>())) : json(nullptr);
}

// Absent text and text that does not parse both become null, so one damaged row can't fail a whole
// page.
json parsed_or_null(const json& text)
{
    if (!text.is_string())
        return nullptr;
    json value = json::parse(text.get<std::string>(), nullptr, false);
    return value.is_discarded() ? json(nullptr) : value;
}

/// The stored payload as clients see it: a pending image keeps its address to itself until it is ready.
json shown_payload(const json& text)
{
    json payload = parsed_or_null(text);
    // Erasing a key that is absent does nothing, so an image that is ready passes through
    // unchanged.
    if (payload.is_object() && payload.contains("image") && payload["image"].is_object())
        payload["image"].erase("pendingUrl");
    return payload;
}

/// "?, ?, ?" for `count` bound values.
std::string placeholders(size_t count)
{
    std::string out;
    for (size_t i = 0; i < count; ++i)
        out += i == 0 ? "?" : ", ?";
    return out;
}

/// Display names of participants: an agent's or the system's own name, a user's nickname.
std::map<std::string, json> names_of(db::Database& db, const std::set<std::string>& participant_ids)
{
    std::map<std::string, json> out;
    // Without ids there is nothing to bind, so the query is skipped.
    if (participant_ids.empty())
        return out;
    std::vector<db::Value> params(participant_ids.begin(), participant_ids.end());
    // The participant's own name wins over the profile's nickname. The left join keeps
    // participants without a profile, so a name in the map can be null and callers must allow for
    // that.
    for (const auto& row : db.rows("SELECT p.participant_id, COALESCE(p.display_name, pr.nickname) AS name "
                                   "FROM participants p LEFT JOIN profiles pr ON pr.user_no = p.user_no "
                                   "WHERE p.participant_id IN (" +
                                       placeholders(params.size()) + ")",
                                   params))
        out[row["participant_id"].get<std::string>()] = row["name"];
    return out;
}

// Describes a quoted message inside the record of the one that quotes it. The row must have been
// read with k_message_columns and its sender looked up in names beforehand.
json quote_projection(const json& row, const std::map<std::string, json>& names)
{
    const std::string status = row["status"].get<std::string>();
    // NORMAL and EDITED messages can be shown. RECALLED keeps a state of its own, and other
    // statuses, such as DELETED, become UNAVAILABLE.
    const std::string state = status == "RECALLED"                       ? "RECALLED"
                              : status == "NORMAL" || status == "EDITED" ? "AVAILABLE"
                                                                         : "UNAVAILABLE";
    const std::string sender = row["sender_participant_id"].get<std::string>();
    const auto name = names.find(sender);
    json out = {{"messageId", message_id(row["id"].get<int64_t>())},
                {"currentVersion", row["version"]},
                {"conversationSeq", row["seq"]},
                {"senderParticipantId", sender},
                {"senderDisplayName", name == names.end() ? json(nullptr) : name->second},
                {"messageType", row["message_type"]},
                {"sourceDisplayStatus", status},
                {"quoteState", state}};
    // Leaving here keeps the preview, image and video of a withdrawn message out of the quote. New
    // content fields belong below this line.
    if (state != "AVAILABLE")
        return out;
    out["contentPreview"] = row["preview"];
    // The payload goes through shown_payload, so a quoted image that is still pending does not
    // reveal its address either.
    const json payload = shown_payload(row["payload"]);
    if (payload.is_object() && payload.contains("image"))
        out["image"] = payload["image"];
    if (payload.is_object() && payload.contains("video"))
        out["video"] = payload["video"];
    return out;
}

} // namespace

// The columns carry the prefix m, so a query using this list must alias messages as m. The record
// and quote builders read these names from the row, so a column dropped here breaks them.
const char* const k_message_columns =
    "m.id, m.conversation_id, m.seq, m.client_message_id, m.sender_participant_id, m.sender_user_no, "
    "m.sender_endpoint_id, m.message_type, m.payload_schema, m.payload, m.ext, m.preview, m.status, m.version, "
    "m.reaction_version, m.received_at, m.edited_at, m.recalled_at, m.quoted_message_id";

// Takes the stored payload text, not parsed JSON. The result is null when there is no image or the
// text does not parse.
json shown_image(const json& payload_text)
{
    const json payload = shown_payload(payload_text);
    return payload.is_object() && payload.contains("image") ? payload["image"] : json(nullptr);
}

// In these statuses the message keeps its place in the conversation but its content is no longer
// shown. Callers also use this to refuse reactions and to skip images.
bool terminal_status(const std::string& status)
{
    return status == "RECALLED" || status == "DELETED" || status == "REDACTED";
}

// Finds the row by id alone, without regard to membership or status, so callers must check those
// themselves.
std::optional<json> load_message_row(db::Database& db, int64_t row)
{
    return db.query_one(std::string("SELECT ") + k_message_columns + " FROM messages m WHERE m.id = ?", row);
}

json message_records(db::Database& db, const std::vector<json>& rows, const std::string& origin)
{
    json out = json::array();
    if (rows.empty())
        return out;
    // Ids are collected first so that the number of queries for quotes, reactions and names does
    // not grow with the page.
    std::vector<db::Value> ids;
    std::vector<db::Value> quoted_ids;
    for (const auto& row : rows)
    {
        ids.push_back(row["id"].get<int64_t>());
        if (row["quoted_message_id"].is_number_integer())
            quoted_ids.push_back(row["quoted_message_id"].get<int64_t>());
    }
    std::map<int64_t, json> quoted;
    // Collects the people whose names the records show: senders of quoted messages and those who
    // reacted. Senders of the page's own messages are given by id only.
    std::set<std::string> named;
    if (!quoted_ids.empty())
    {
        for (auto& row : db.rows(std::string("SELECT ") + k_message_columns + " FROM messages m WHERE m.id IN (" +
                                     placeholders(quoted_ids.size()) + ")",
                                 quoted_ids))
        {
            // The sender and the id must be read before the row is moved into the map.
            named.insert(row["sender_participant_id"].get<std::string>());
            const int64_t id = row["id"].get<int64_t>();
            quoted[id] = std::move(row);
        }
    }
    // Reactions in the order each type was first given, people in the order they reacted.
    std::map<int64_t, std::vector<std::pair<std::string, std::vector<std::string>>>> reactions;
    // The sort decides the order of the output. If A gives "x" at time 1, B gives "y" at 2 and C
    // gives "x" at 3, the list becomes x with A and C, then y with B. Equal times are ordered by
    // participant id.
    for (const auto& row : db.rows("SELECT message_id, reaction_type_id, participant_id FROM reactions WHERE "
                                   "message_id IN (" +
                                       placeholders(ids.size()) + ") ORDER BY created_at, participant_id",
                                   ids))
    {
        auto& list = reactions[row["message_id"].get<int64_t>()];
        const std::string type = row["reaction_type_id"].get<std::string>();
        // A list with a linear search keeps the types in order of first use, which a map keyed by
        // type would lose.
        auto it = std::find_if(list.begin(), list.end(), [&](const auto& entry) { return entry.first == type; });
        if (it == list.end())
            it = list.insert(list.end(), {type, {}});
        it->second.push_back(row["participant_id"].get<std::string>());
        named.insert(row["participant_id"].get<std::string>());
    }
    // This must come after both loops above, as they fill the set of ids to look up.
    const auto names = names_of(db, named);
    for (const auto& row : rows)
    {
        const int64_t id = row["id"].get<int64_t>();
        const std::string status = row["status"].get<std::string>();
        const bool terminal = terminal_status(status);
        // Identity, order and times are given for terminal messages too, so clients can still
        // place them. Payload and preview are null for them, and the reaction and quote fields
        // keep these empty values.
        json record = {{"messageId", message_id(id)},
                       {"clientMessageId", row["client_message_id"]},
                       {"conversationId", row["conversation_id"]},
                       {"conversationSeq", row["seq"]},
                       {"senderParticipantId", row["sender_participant_id"]},
                       {"senderEndpointId", row["sender_endpoint_id"]},
                       {"messageType", row["message_type"]},
                       {"payloadSchema", row["payload_schema"]},
                       {"currentVersion", row["version"]},
                       {"displayStatus", status},
                       {"displayPayload", terminal ? json(nullptr) : shown_payload(row["payload"])},
                       {"displayTextPreview", terminal ? json(nullptr) : row["preview"]},
                       {"serverReceivedAt", iso_or_null(row["received_at"])},
                       {"editedAt", iso_or_null(row["edited_at"])},
                       {"recalledAt", iso_or_null(row["recalled_at"])},
                       {"reactionVersion", row["reaction_version"]},
                       {"reactions", json::array()},
                       {"deduplicated", false},
                       {"quotedMessageId", nullptr},
                       {"quotedMessage", nullptr}};
        // This works on the displayPayload of the record, so it has to run after the record is
        // built. Terminal messages are skipped because their payload is null.
        if (!terminal)
            chat_cards::refresh_attached_card(db, row["conversation_id"].get<std::string>(), id,
                                              record["displayPayload"]);
        // Unlike the fixed fields above, ext is absent from the record when the message has none.
        if (!terminal && row["ext"].is_string())
            record["ext"] = parsed_or_null(row["ext"]);
        if (!terminal && row["quoted_message_id"].is_number_integer())
        {
            const int64_t quoted_id = row["quoted_message_id"].get<int64_t>();
            // The id is set even when the quoted row was not found. Clients then see a
            // quotedMessageId with a null quotedMessage.
            record["quotedMessageId"] = message_id(quoted_id);
            if (auto it = quoted.find(quoted_id); it != quoted.end())
                record["quotedMessage"] = quote_projection(it->second, names);
        }
        if (auto it = reactions.find(id); it != reactions.end() && !terminal)
        {
            for (const auto& [type_id, participants] : it->second)
            {
                // This is null for a type that is no longer in the catalogue. Such a reaction is
                // still listed with its id, count and people, but without picture, emoji or
                // labels.
                const ReactionType* type = find_reaction_type(type_id);
                json people = json::array();
                for (const auto& participant : participants)
                {
                    const auto name = names.find(participant);
                    // A missing or null name becomes an empty text here, while a quote gives null
                    // for it.
                    people.push_back(
                        {{"participantId", participant},
                         {"displayName", name != names.end() && name->second.is_string() ? name->second : json("")}});
                }
                // Testing the pointer first lets the fields below use image alone to decide on the
                // address.
                const bool image = type && std::string(type->render_type) == "image";
                record["reactions"].push_back(
                    {{"reactionTypeId", type_id},
                     {"count", participants.size()},
                     {"emoji", type && !image ? json(type->emoji) : json(nullptr)},
                     {"assetUrl", image ? json(reaction_asset_url(*type, origin)) : json(nullptr)},
                     {"labelCn", type ? json(type->label_cn) : json(nullptr)},
                     {"labelUs", type ? json(type->label_us) : json(nullptr)},
                     {"participants", people}});
            }
        }
        out.push_back(std::move(record));
    }
    return out;
}

json message_record(db::Database& db, const json& row, const std::string& origin)
{
    // One row gives exactly one record, so the first element exists.
    return message_records(db, {row}, origin)[0];
}

} // namespace lurq::devserver::im
