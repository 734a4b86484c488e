/*
 * Builds the JSON of the sample cards and works out what an action does to a live one, all without
 * a database: state comes in as an argument and goes back as a result. A live fixture starts from
 * initial_state, build_card turns any later state into a full card, and apply_action yields the
 * next state to build from. A card message has no such cycle; card_message_payload makes it once.
 * Templates mostly hold references into the card's data, so a path named in a template must match
 * a key that build_card fills in.
 */
#include "chat_cards/card_fixtures.hpp"

#include <set>

#include "http/iso_time.hpp"

namespace lurq::devserver::chat_cards
{
namespace
{

using nlohmann::json;

// Paths beginning with "data." point into the card's data, and those beginning with "@." into the
// current row of a list.
json ref(const std::string& path)
{
    return {{"$", path}};
}

json text_node(const json& value, const std::string& style = "body")
{
    return {{"t", "text"}, {"value", value}, {"style", style}};
}

// Without a shell the key is left out altogether instead of being written as null.
json make_template(const std::string& key, const json& root, const json& shell = nullptr)
{
    json out = {{"key", key}, {"version", 1}, {"minCatalog", 1}, {"dataContract", 1}, {"root", root}};
    if (!shell.is_null())
        out["shell"] = shell;
    return out;
}

json reminder_template()
{
    // The switch sends a target status and not a plain "toggle". build_card puts the opposite of
    // the current state in data.toggleStatus, so a reminder that is on sends "PAUSED".
    const json toggle = {{"type", "reminder.setStatus"},
                         {"args", {{"taskId", ref("data.taskId")}, {"status", ref("data.toggleStatus")}}}};
    const json root = {
        {"t", "col"},
        {"gap", 8},
        {"children",
         {text_node(ref("data.title"), "title"),
          text_node(ref("data.timeText"), "meta"),
          {{"t", "badge"}, {"label", "Paused"}, {"tone", "muted"}, {"unless", "data.on"}},
          {{"t", "switch"}, {"on", ref("data.on")}, {"enabled", true}, {"label", "Remind me"}, {"action", toggle}}}}};
    return make_template("reminder.single", root, {{"style", "note"}, {"summary", ref("data.title")}});
}

json reminder_list_template(const std::string& conversation_id)
{
    // The conversation id is written into the template as a literal because the list's data holds
    // only rows and a summary. The task id differs by row, so it stays a reference.
    const json detail = {{"type", "reminder.openDetail"},
                         {"args", {{"originConversationId", conversation_id}, {"taskId", ref("@.taskId")}}}};
    const json manage = {{"type", "reminder.openManage"}, {"args", {{"conversationId", conversation_id}}}};
    const json root = {
        {"t", "col"},
        {"gap", 8},
        {"children",
         {{{"t", "reminderStack"}, {"items", ref("data.rows")}, {"key", "@.taskId"}, {"rowPress", detail}},
          {{"t", "button"}, {"label", "Manage"}, {"variant", "link"}, {"action", manage}}}}};
    return make_template("reminder.list", root, {{"style", "note"}, {"summary", ref("data.summary")}});
}

json alarm_template()
{
    // The button depends on data.canAck, which build_card sets to false once the alarm is
    // acknowledged. Its action carries no task id, and apply_action does not ask for one.
    const json root = {
        {"t", "col"},
        {"gap", 8},
        {"children",
         {{{"t", "octo"}, {"clock", ref("data.clock")}, {"clockLabel", "Alarm"}, {"state", ref("data.octoState")}},
          {{"t", "messageBody"}, {"previewLines", 3}},
          text_node(ref("data.hint"), "meta"),
          {{"t", "button"},
           {"label", "I'm up"},
           {"if", "data.canAck"},
           {"action", {{"type", "fire.ack"}, {"args", json::object()}}}}}}};
    return make_template("reminder.fire", root, {{"style", "message"}, {"summary", ref("data.headline")}});
}

json app_record_template()
{
    // The value sent is data.record.nextDone, the negated flag that build_card adds. The field
    // name must stay "done", the only one apply_action accepts.
    const json update = {
        {"type", "app.update"},
        {"args", {{"id", ref("data.record._id")}, {"field", "done"}, {"value", ref("data.record.nextDone")}}}};
    const json root = {
        {"t", "col"},
        {"gap", 8},
        {"children",
         {text_node(ref("data.record.title"), "title"),
          {{"t", "switch"}, {"on", ref("data.record.done")}, {"enabled", true}, {"label", "Done"}, {"action", update}},
          {{"t", "row"},
           {"gap", 8},
           {"children",
            {{{"t", "button"},
              {"label", "Delete"},
              {"variant", "subtle"},
              {"action", {{"type", "app.delete"}, {"args", {{"id", ref("data.record._id")}}}}}},
             {{"t", "button"},
              {"label", "Open"},
              {"variant", "primary"},
              {"action", {{"type", "app.open"}, {"args", {{"appKey", ref("data.appKey")}}}}}}}}}}}};
    return make_template("app.record", root);
}

json moment_template()
{
    const json open = {{"type", "moment.open"},
                       {"args", {{"userNo", ref("data.userNo")}, {"focusMomentId", ref("data.momentId")}}}};
    const json root = {{"t", "row"},
                       {"gap", 8},
                       {"surface", "subcard"},
                       {"press", open},
                       {"children",
                        {{{"t", "icon"}, {"name", "chevronRight"}},
                         text_node(ref("data.excerpt")),
                         {{"t", "avatars"}, {"personNos", ref("data.people")}}}}};
    return make_template("moment.link", root);
}

// The two sets must stay disjoint, as posting tests the live set first. A new name also needs its
// own branches below: build_card would otherwise give it the moment card, and card_message_payload
// the random draw.
const std::set<std::string> k_live = {"reminder", "reminder_list", "alarm", "app_record", "moment"};
const std::set<std::string> k_messages = {
    "group_invite", "game_session", "outreach_feature", "outreach_choice", "reminder_recommend", "choice_list",
    "qian",         "tarot"};

json choice_items()
{
    // Shared by the outreach and onboarding choice lists. The "say" actions carry a text and the
    // "newPage" action a link, so the shape of an action depends on its type.
    return json::array({{{"id", "i1"},
                         {"title", "📒 Start a shared note"},
                         {"action", {{"type", "newPage"}, {"link", "/add-friends"}}}},
                        {{"id", "i2"}, {"title", "Say hello"}, {"action", {{"type", "say"}, {"text", "Hello, Octo!"}}}},
                        // the person finishes this one in the composer before it goes out
                        {{"id", "i3"},
                         {"title", "Remind me of something"},
                         {"action", {{"type", "say"}, {"text", "Remind me to "}}},
                         {"input", {{"messageTemplate", "Remind me to {text}"}, {"maxLength", 50}}}}});
}

} // namespace

bool is_live_fixture(const std::string& fixture)
{
    return k_live.count(fixture) > 0;
}

bool is_card_message_fixture(const std::string& fixture)
{
    return k_messages.count(fixture) > 0;
}

json initial_state(const std::string& fixture, int64_t task_id)
{
    if (fixture == "reminder")
        return {{"taskId", task_id}, {"title", "Water the plants"}, {"timeText", "Every day at 8:00"}, {"on", true}};
    // The list takes two numbers, task_id and task_id + 1, so whoever hands out task ids must
    // leave a gap of two: 7000 here also uses up 7001.
    if (fixture == "reminder_list")
        return {{"rows",
                 {{{"taskId", task_id}, {"title", "Water the plants"}, {"timeText", "8:00"}, {"canOpenDetail", true}},
                  {{"taskId", task_id + 1}, {"title", "Book club"}, {"timeText", "Fri 19:00"}, {"paused", true}}}}};
    if (fixture == "alarm")
        return {{"taskId", task_id}, {"acknowledged", false}};
    if (fixture == "app_record")
        return {{"record", {{"_id", "rec-1"}, {"title", "Drink water"}, {"done", false}}}};
    // The moment card has no state of its own. An empty object, unlike null, still lets value() be
    // called on it.
    return json::object();
}

// The card follows from the arguments alone, so the same state gives the same card each time.
// Derived values such as toggleStatus and nextDone go into data only and never back into the
// stored state.
json build_card(const std::string& fixture, const json& state, const std::string& conversation_id,
                std::optional<int64_t> valid_until_ms)
{
    json tmpl;
    json data;
    // The deps are the keys announced when a card changes. This default serves the three reminder
    // cards; the app record and the moment replace it below.
    json deps = json::array({"reminders:" + conversation_id});
    if (fixture == "reminder")
    {
        const bool on = state.value("on", true);
        tmpl = reminder_template();
        data = state;
        data["toggleStatus"] = on ? "PAUSED" : "ACTIVE";
        // Task 7000 adds "reminder:7000" next to the conversation-wide key, so this single
        // reminder can be addressed on its own.
        deps.push_back("reminder:" + std::to_string(state.value("taskId", int64_t(0))));
    }
    else if (fixture == "reminder_list")
    {
        tmpl = reminder_list_template(conversation_id);
        // The summary counts the rows, so the two initial ones read "2 reminders". The state must
        // hold "rows", because indexing a const object by a missing key is undefined.
        data = {{"rows", state["rows"]}, {"summary", std::to_string(state["rows"].size()) + " reminders"}};
    }
    else if (fixture == "alarm")
    {
        const bool acked = state.value("acknowledged", false);
        tmpl = alarm_template();
        // ackHint and ackHeadline carry the acknowledged wording from the start, while hint and
        // headline take on the same texts only once the state says acknowledged.
        data = {{"headline", acked ? "Good morning!" : "Time to get up"},
                {"clock", "07:30"},
                {"octoState", acked ? "done" : "ringing"},
                {"canAck", !acked},
                {"acknowledged", acked},
                {"hint", acked ? "See you tomorrow." : ""},
                {"ackHint", "See you tomorrow."},
                {"ackHeadline", "Good morning!"},
                {"alarmTaskId", state.value("taskId", int64_t(0))}};
    }
    else if (fixture == "app_record")
    {
        tmpl = app_record_template();
        data = {{"appKey", "habit-log"}, {"record", state["record"]}};
        // data holds a copy of the record, so nextDone does not leak into the state. With done
        // false it becomes true, which the switch then sends.
        data["record"]["nextDone"] = !state["record"].value("done", false);
        deps = json::array({"app:habit-log"});
    }
    else
    {
        // The moment card is the fallback for any name not matched above, and it ignores the
        // state. Callers therefore have to check the name with is_live_fixture first.
        tmpl = moment_template();
        data = {
            {"userNo", "100002"}, {"momentId", "mo-1"}, {"excerpt", "Theo shared a moment"}, {"people", {"p-100002"}}};
        deps = json::array();
    }
    // validUntil is always present: a UTC time text when a limit was given, otherwise null.
    return {{"schema", "lurq.card.v2"},
            {"renderer", "dsl"},
            {"template", tmpl},
            {"deps", deps},
            {"data", data},
            {"validUntil", valid_until_ms ? json(http::iso_utc(*valid_until_ms)) : json(nullptr)}};
}

std::string fixture_text(const std::string& fixture)
{
    if (fixture == "reminder")
        return "I set a reminder for you.";
    if (fixture == "reminder_list")
        return "Here are your reminders.";
    if (fixture == "alarm")
        return "Rise and shine!";
    if (fixture == "app_record")
        return "I logged it in Habit log.";
    return "Theo posted something new.";
}

json card_message_payload(const std::string& fixture, const std::string& instance_id, const json& invited_group)
{
    std::string type;
    json data;
    std::string fallback;
    if (fixture == "group_invite")
    {
        type = "collaboration.group_invite";
        // invited_group must be an object, since value() throws on other types. An empty one
        // yields the fixed group "g-1002" with the title "Book club", and the title is used again
        // in the fallback text.
        const std::string title = invited_group.value("title", std::string("Book club"));
        data = {{"groupNo", invited_group.value("groupNo", std::string("g-1002"))},
                {"title", title},
                {"description", "Invite friends to join us."}};
        fallback = "Invite friends to " + title;
    }
    else if (fixture == "game_session")
    {
        type = "game.session";
        data = {{"appKey", "gomoku"}, {"gameName", "Gomoku"}, {"initiatorName", "Theo"}, {"state", "ACTIVE"}};
        fallback = "Theo started a round of Gomoku";
    }
    else if (fixture == "outreach_feature")
    {
        type = "proactive_outreach.feature_entry";
        data = {{"feature", "notebook"},
                {"title", "Keep a shared note"},
                {"subtitle", ""},
                {"body", "Jot down the books you want to read."},
                {"action", {{"type", "newPage"}, {"link", "/notebook/n1"}}}};
        fallback = "Keep a shared note";
    }
    else if (fixture == "outreach_choice" || fixture == "reminder_recommend" || fixture == "choice_list")
    {
        // Three fixtures share one title and item list and differ in the type; the reminder
        // recommendation then swaps in its own items.
        type = fixture == "outreach_choice"      ? "proactive_outreach.choice_list"
               : fixture == "reminder_recommend" ? "reminder.recommendation"
                                                 : "onboarding.choice_list";
        data = {{"title", "What shall we do?"}, {"items", choice_items()}};
        // json::array makes it plain that a list with a single entry is meant, where bare nested
        // braces are easy to misread.
        if (fixture == "reminder_recommend")
            data["items"] =
                json::array({{{"id", "s1"},
                              {"title", "Read 20 pages every evening"},
                              {"action", {{"type", "say"}, {"text", "Remind me to read 20 pages every evening"}}}}});
        fallback = "What shall we do?";
    }
    else
    {
        // Reached by "qian" and "tarot", whose name doubles as the input type. An unknown name
        // would end up here too, so the caller checks it beforehand.
        type = "metaphysics.random_draw";
        data = {{"input", {{"type", fixture}}}, {"entries", json::array()}};
        fallback = fixture == "qian" ? "You drew a fortune stick." : "You drew a tarot card.";
    }
    return {{"schema", "lurq.card.message.v1"},
            {"cardInstanceId", instance_id},
            {"fallbackText", fallback},
            {"card", {{"type", type}, {"version", 1}, {"locale", "en-US"}, {"data", data}}},
            {"meta", json::object()}};
}

// The caller's state is left untouched; changes go into a copy. A refusal returns a code with the
// old state, while success returns no code and the new state, which the caller has to store.
ActionResult apply_action(const std::string& fixture, const json& state, const json& action)
{
    const std::string type = action.value("type", "");
    const json args = action.value("args", json::object());
    json next = state;
    if (fixture == "reminder" && type == "reminder.setStatus")
    {
        // The ids are compared as JSON values, so the text "7000" does not match the number 7000.
        if (!args.contains("taskId") || args["taskId"] != state["taskId"])
            return {"not_found", state};
        const std::string status = args.value("status", "");
        if (status != "ACTIVE" && status != "PAUSED")
            return {"not_allowed", state};
        // The status names the wanted state, so sending "PAUSED" twice leaves the reminder off
        // instead of switching it back on.
        next["on"] = status == "ACTIVE";
        return {std::nullopt, next};
    }
    if (fixture == "alarm" && type == "fire.ack")
    {
        // An alarm can be acknowledged once; a second attempt gets "expired" and changes nothing.
        if (state.value("acknowledged", false))
            return {"expired", state};
        next["acknowledged"] = true;
        return {std::nullopt, next};
    }
    if (fixture == "app_record" && (type == "app.update" || type == "app.delete"))
    {
        // A missing id reads as an empty text, which differs from "rec-1" and so ends in
        // "not_found".
        if (args.value("id", "") != state["record"].value("_id", ""))
            return {"not_found", state};
        if (type == "app.delete")
        {
            // A deleted record stays in the state with a new title and a marker, because
            // build_card and later actions still read state["record"].
            next["record"]["title"] = "(deleted)";
            next["record"]["deleted"] = true;
            return {std::nullopt, next};
        }
        // Only a real boolean passes; the text "true" or the number 1 is refused, as done is later
        // read as a bool.
        if (args.value("field", "") != "done" || !args.contains("value") || !args["value"].is_boolean())
            return {"not_allowed", state};
        next["record"]["done"] = args["value"];
        return {std::nullopt, next};
    }
    // This also answers the opening actions (reminder.openDetail, reminder.openManage, app.open,
    // moment.open), which change no state here, and actions that belong to another fixture.
    return {"not_allowed", state};
}

} // namespace lurq::devserver::chat_cards
