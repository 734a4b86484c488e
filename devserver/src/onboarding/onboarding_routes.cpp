/*
 * Serves two fixed lists of starter prompts to signed-in users. Both routes go through presets,
 * which receives the function that builds the list and a flag for whether the group source is
 * allowed. The source does not change the list: it is checked, named in the reply, and decides
 * whether the entry heading is added.
 */
#include "app/app.hpp"
#include "app/areas.hpp"

namespace lurq::devserver::onboarding
{
namespace
{

using app::Access;
using app::Context;
using nlohmann::json;

// A null placeholder makes a preset without an input, and tmpl is then not read. With a
// placeholder, tmpl must not be null either, because a JSON string is built from it.
json preset(const char* id, const char* title, const char* message, const char* placeholder, const char* tmpl)
{
    json out = {{"id", id}, {"title", title}, {"userMessage", message}};
    if (placeholder)
        out["input"] = {{"placeholder", placeholder}, {"messageTemplate", tmpl}, {"maxLength", 60}};
    return out;
}

json reminder_presets()
{
    // The "{text}" mark is sent to the client as it stands; nothing here fills it in.
    return json::array(
        {preset("water", "Drink water", "Remind me to drink water every two hours", nullptr, nullptr),
         preset("stretch", "Stretch break", "Remind me to stand up and stretch at 3pm", nullptr, nullptr),
         preset("custom", "Something else", "Remind me", "What should I remind you of?", "Remind me to {text}")});
}

json notebook_presets()
{
    return json::array(
        {preset("trip", "Trip ideas", "Start a note for our next trip", nullptr, nullptr),
         preset("books", "Books to read", "Start a list of books we want to read", nullptr, nullptr),
         preset("custom", "A new note", "Start a note", "What is the note about?", "Start a note about {text}")});
}

/// The presets for the asked source ("dock", "COLLABORATION_GROUP") or the default set; the reply names it.
http::Response presets(Context& context, json (*items)(), bool group_source)
{
    const std::string source = context.request.query_value("source").value_or("");
    // With group_source false, "COLLABORATION_GROUP" counts as unknown and gets a 400.
    const bool known = source == "dock" || (group_source && source == "COLLABORATION_GROUP");
    if (!source.empty() && !known)
        return http::fail(400, "unknown presets source");
    // A missing and an empty source look the same here, and both are answered as "default".
    json out = {{"source", known ? source : "default"}, {"presets", items()}};
    if (source.empty())
        out["entry"] = {{"title", "Try one of these"}, {"subtitle", "Tap one to get started"}};
    return http::ok(out);
}

void install(app::App&, app::Router& api, app::Router&)
{
    api.add("GET", "/api/onboarding/reminder-presets", Access::user,
            [](Context& context) { return presets(context, reminder_presets, true); });
    api.add("GET", "/api/onboarding/notebook-presets", Access::user,
            [](Context& context) { return presets(context, notebook_presets, false); });
}

LURQ_DEVSERVER_AREA("onboarding", install);

} // namespace
} // namespace lurq::devserver::onboarding
