// Live cards on agent messages: their state reads and actions (with operation-id idempotency), the switches that
// turn a conversation's cards off or read-only, and the control that posts a card fixture as the agent.
#include <regex>

#include "app/app.hpp"
#include "app/areas.hpp"
#include "chat_cards/card_fixtures.hpp"
#include "chat_cards/card_store.hpp"
#include "http/params.hpp"
#include "im/conversations.hpp"
#include "im/events.hpp"
#include "im/ids.hpp"
#include "im/messages.hpp"
#include "im/payloads.hpp"
#include "im/records.hpp"

namespace lurq::devserver::chat_cards
{
namespace
{

using app::Access;
using app::Context;
using nlohmann::json;

// The error text in read_state repeats this number, so change both together.
constexpr size_t k_max_state_ids = 20;

// The defaults are what a conversation without a card_switches row gets: cards shown and open to
// actions.
struct Switches
{
    bool disabled = false;
    bool read_only = false;
};

Switches switches_of(db::Database& db, const std::string& conversation_id)
{
    auto row = db.query_one("SELECT disabled, read_only FROM card_switches WHERE conversation_id = ?", conversation_id);
    if (!row)
        return {};
    return {(*row)["disabled"].get<int64_t>() != 0, (*row)["read_only"].get<int64_t>() != 0};
}

http::Response read_state(Context& context)
{
    auto& db = context.app.db();
    const std::string conversation_id = context.params["conversationId"];
    // Membership is checked before the body is read, so someone outside the conversation gets the
    // same error whatever they send.
    auto member = im::require_member(db, conversation_id, context.user_no);
    if (!member)
        return http::fail(member.error());
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    const json ids = body->value("messageIds", json());
    if (!ids.is_array() || ids.empty() || ids.size() > k_max_state_ids)
        return http::fail(400, "messageIds must hold 1 to 20 ids");
    // The disabled switch answers with a code in a successful response instead of an error. The
    // read-only switch does not matter here, as it only stops actions.
    if (switches_of(db, conversation_id).disabled)
        return http::ok({{"code", "cards_disabled"}});
    json cards = json::array();
    for (const auto& id : ids)
    {
        // A malformed entry fails the whole request, whereas a well-formed id without a live card
        // is just skipped. Three ids with one such miss give two cards, so callers must match them
        // by messageId and not by position.
        if (!id.is_string() || id.get<std::string>().empty())
            return http::fail(400, "messageIds must be non-empty texts");
        const auto row = im::parse_message_id(id.get<std::string>());
        if (!row)
            continue;
        if (auto card = current_card(db, conversation_id, *row))
            cards.push_back({{"messageId", id}, {"attachedCard", *card}});
    }
    return http::ok({{"cards", cards}});
}

http::Response act(Context& context)
{
    auto& db = context.app.db();
    const std::string conversation_id = context.params["conversationId"];
    auto member = im::require_member(db, conversation_id, context.user_no);
    if (!member)
        return http::fail(member.error());
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    const json op_id = body->value("opId", json());
    // Any UUID layout is accepted in upper or lower case, whatever its version digits. The pattern
    // is static so that it is compiled only once.
    static const std::regex uuid("^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$");
    if (!op_id.is_string() || !std::regex_match(op_id.get<std::string>(), uuid) || !(*body)["type"].is_string())
        return http::fail(400, "an action needs a type and an opId");
    const auto row = im::parse_message_id(context.params["messageId"]);
    // A card is found only when the id was parsed, so once the check below has passed, *row can be
    // read without another test.
    const auto card = row ? current_card(db, conversation_id, *row) : std::nullopt;
    if (!card)
        return http::ok({{"code", "not_found"}});
    // The same operation answers as it did the first time, without acting twice.
    if (auto done = db.query_one("SELECT answer FROM card_ops WHERE message_id = ? AND op_id = ?", *row,
                                 op_id.get<std::string>()))
        return http::ok(json::parse((*done)["answer"].get<std::string>()));
    // The switches are read after the lookup of an earlier answer, so a repeated operation gets
    // its first answer even if cards have been disabled since. A "cards_disabled" reply returns
    // before anything is recorded, which leaves the same opId free to act once cards are back on.
    const Switches switches = switches_of(db, conversation_id);
    if (switches.disabled)
        return http::ok({{"code", "cards_disabled"}});
    // The row must exist, since current_card has just built the card from it; hence no check
    // before it is read.
    auto state = db.query_one("SELECT fixture, state FROM card_states WHERE message_id = ?", *row);
    const std::string fixture = (*state)["fixture"].get<std::string>();
    json answer;
    if (switches.read_only)
        answer = {{"code", "read_only"}};
    else
    {
        // The request body itself serves as the action: apply_action reads type and args from it
        // and ignores the rest.
        const auto result = apply_action(fixture, json::parse((*state)["state"].get<std::string>()), *body);
        if (result.code)
            answer = {{"code", *result.code}};
        else
        {
            // The new state has to be written before current_card runs again, because that call
            // rebuilds the card from the table. In the other order the answer would show the card
            // as it was before the action.
            db.exec("UPDATE card_states SET state = ? WHERE message_id = ?", result.state.dump(), *row);
            const json next = *current_card(db, conversation_id, *row);
            answer = {{"ok", true}, {"attachedCard", next}};
            // Old and new keys are joined so that a key the action removed from the card would
            // still be announced. Duplicates stay in: a reminder's two unchanged keys make a list
            // of four.
            json deps = next["deps"];
            for (const auto& dep : (*card)["deps"])
                deps.push_back(dep);
            context.effects.push(im::member_user_nos(db, conversation_id), "card.changed", {{"deps", deps}});
        }
    }
    // Refusals are recorded as well as successes. A repeated opId that first met "read_only" or
    // "not_found" gets that answer again, so a fresh attempt needs a new opId.
    db.exec("INSERT INTO card_ops (message_id, op_id, answer) VALUES (?, ?, ?)", *row, op_id.get<std::string>(),
            answer.dump());
    return http::ok(answer);
}

/// The collaboration group whose group chat this is ({groupNo, title}), or an empty object: a group made through
/// the wizard, else a seeded group island (numbered as the groups calls number it).
json invited_group(db::Database& db, const std::string& conversation_id)
{
    if (auto row = db.query_one("SELECT g.group_no, g.title FROM collab_groups g JOIN spaces s ON s.space_no = "
                                "g.space_no WHERE s.group_conversation_id = ?",
                                conversation_id))
        return {{"groupNo", (*row)["group_no"]}, {"title", (*row)["title"]}};
    // A space with a null title falls through to the empty object, for which the card payload uses
    // its fixed group. The number is the space number with a "g" in front, so space "12" becomes
    // "g12".
    if (auto row = db.query_one("SELECT space_no, title FROM spaces WHERE group_conversation_id = ? AND kind = 'GROUP'",
                                conversation_id);
        row && (*row)["title"].is_string())
        return {{"groupNo", "g" + (*row)["space_no"].get<std::string>()}, {"title", (*row)["title"]}};
    return json::object();
}

/// Control: `{conversationId, fixture, deferred?, validUntilMs?}` posts the fixture as the agent.
http::Response post_fixture(Context& context)
{
    auto& db = context.app.db();
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    auto conversation_id = http::required_string(*body, "conversationId", 256);
    auto fixture = http::required_string(*body, "fixture", 64);
    auto deferred = http::optional_bool(*body, "deferred");
    // Despite the key's name this is a span counted from now: 60000 means one minute ahead. The
    // upper bound of 2^40 ms, about 35 years, keeps the sum with the clock far from overflow. The
    // optional is nested: the outer level reports a bad value, the inner one an absent value.
    auto valid_for = http::optional_int(*body, "validUntilMs", 0, int64_t(1) << 40);
    if (!conversation_id || !fixture || !deferred || !valid_for)
        return http::fail(400, "conversationId and a known fixture are required");
    // This check matters because both card builders end in a catch-all branch and would turn a
    // misspelt name into some other card.
    if (!is_live_fixture(*fixture) && !is_card_message_fixture(*fixture))
        return http::fail(400, "unknown fixture");
    if (!db.query_one("SELECT 1 FROM conversations WHERE conversation_id = ?", *conversation_id))
        return http::fail(404, "no such conversation");
    const int64_t now = context.app.now_ms();
    im::NewMessage message;
    message.conversation_id = *conversation_id;
    message.sender_participant_id = im::agent_participant_id(*conversation_id);
    message.received_at = now;
    const std::optional<int64_t> valid_until =
        *valid_for ? std::optional<int64_t>(now + **valid_for) : std::optional<int64_t>();
    // Numbers advance by two per stored state because the reminder list uses two of them. With no
    // states yet the id is 7000; with three it is 7006, and a list also takes 7007.
    const int64_t task_id =
        7000 + int64_t(db.query_one("SELECT COUNT(*) AS n FROM card_states")->at("n").get<int64_t>()) * 2;
    int64_t row = 0;
    if (is_live_fixture(*fixture))
    {
        message.type = "TEXT";
        message.schema = "text.v1";
        const json state = initial_state(*fixture, task_id);
        const json card = build_card(*fixture, state, *conversation_id, valid_until);
        message.payload = {{"text", fixture_text(*fixture)}};
        // A deferred card goes out as a placeholder whose data is null. Its state row is stored
        // all the same, so the full card can already be fetched through the state call.
        message.payload["attachedCard"] = deferred->value_or(false) ? json{{"data", nullptr}} : card;
        message.preview = fixture_text(*fixture);
        // The message goes in first because card_states is keyed by the row id that the insert
        // returns.
        row = im::insert_message(db, message);
        db.run("INSERT INTO card_states (message_id, fixture, state, valid_until) VALUES (?, ?, ?, ?)",
               {row, *fixture, state.dump(), valid_until ? db::Value(*valid_until) : db::Value(nullptr)});
    }
    else
    {
        message.type = "CARD";
        message.schema = "lurq.card.message.v1";
        message.payload = card_message_payload(*fixture, "card-" + std::to_string(now) + "-" + *fixture,
                                               invited_group(db, *conversation_id));
        message.preview = message.payload["fallbackText"].get<std::string>();
        row = im::insert_message(db, message);
        // Only the recommendation keeps state among the card messages, starting with nobody having
        // adopted anything. It is not a live fixture, so current_card does not return it and act
        // answers "not_found" for it.
        if (*fixture == k_recommend_fixture)
            db.run("INSERT INTO card_states (message_id, fixture, state, valid_until) VALUES (?, ?, ?, NULL)",
                   {row, *fixture, json{{"adopted", json::object()}}.dump()});
    }
    // The message is loaded back from the database, so the event carries the stored row with its
    // id and not the local draft.
    const json record = im::message_record(db, *im::load_message_row(db, row), context.app.origin_of(context.request));
    im::push_outbox(context.effects, im::member_user_nos(db, *conversation_id),
                    im::outbox_event("MESSAGE_ACCEPTED", *conversation_id, "MESSAGE", im::message_id(row),
                                     {{"message", record}}, now));
    return http::ok({{"messageId", im::message_id(row)}, {"taskId", task_id}});
}

/// Control: `{conversationId, disabled?, readOnly?}` switches a conversation's cards off or to read-only.
http::Response set_switches(Context& context)
{
    auto& db = context.app.db();
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    auto conversation_id = http::required_string(*body, "conversationId", 256);
    auto disabled = http::optional_bool(*body, "disabled");
    auto read_only = http::optional_bool(*body, "readOnly");
    if (!conversation_id || !disabled || !read_only)
        return http::fail(400, "conversationId is required");
    // The statement below rewrites the whole row, so a switch left out of the body must be filled
    // in from its current value. Sending only disabled to a read-only conversation leaves it
    // read-only.
    const Switches now = switches_of(db, *conversation_id);
    db.exec("INSERT OR REPLACE INTO card_switches (conversation_id, disabled, read_only) VALUES (?, ?, ?)",
            *conversation_id, int64_t(disabled->value_or(now.disabled)), int64_t(read_only->value_or(now.read_only)));
    return http::ok();
}

void install(app::App&, app::Router& api, app::Router& control)
{
    // The first two handlers rely on context.user_no and so require a user; the two control
    // handlers never read it and accept anonymous calls.
    api.add("POST", "/api/im/conversations/{conversationId}/cards/state", Access::user, read_state);
    api.add("POST", "/api/im/conversations/{conversationId}/cards/{messageId}/actions", Access::user, act);
    control.add("POST", "/im/cards/post", Access::anonymous, post_fixture);
    control.add("POST", "/im/cards/switches", Access::anonymous, set_switches);
}

LURQ_DEVSERVER_AREA("chat_cards", install);

} // namespace
} // namespace lurq::devserver::chat_cards
