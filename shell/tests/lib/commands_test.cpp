/*
 * Tests the app's command table by looking up each handler by name and calling it directly,
 * without a bridge or a window. One helper makes the call and turns the reply into a plain record,
 * which the table-driven tests compare with the expected value or error. The calls carry no app
 * state, so they show that arguments are checked and that commands still answer when there is
 * nothing to act on.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "lib/commands/command_table.hpp"

namespace lurq::lib::commands
{
namespace
{

// A flat copy of a reply that stays usable after the callback ends: value counts when ok is true,
// error when it is false.
struct Outcome
{
    bool ok = false;
    nlohmann::json value;
    util::Error error;
};

// Calls one command and demands exactly one reply before the handler returns. A reply sent later
// from another thread would be reported as missing, and the callback must not run then, since it
// refers to locals of this function.
Outcome call(std::string_view name, const char* args_json, const std::string& window = "main")
{
    CommandHandler handler = find_app_command(name);
    EXPECT_NE(handler, nullptr) << name;
    // The empty optional stands for "no reply yet", which lets the callback notice a second reply
    // and the check below notice a missing one.
    std::optional<Outcome> outcome;
    const nlohmann::json args = nlohmann::json::parse(args_json);
    handler(CommandCall{nullptr, args, window},
            [&](util::result<nlohmann::json> r)
            {
                EXPECT_FALSE(outcome.has_value()) << "replied twice";
                outcome = r.ok() ? Outcome{true, r.value(), {}} : Outcome{false, nullptr, r.error()};
            });
    EXPECT_TRUE(outcome.has_value()) << name << " never replied";
    // Without a reply the caller gets a default Outcome with ok set to false, so its own checks
    // can go on without reading an empty optional.
    return outcome.value_or(Outcome{});
}

struct ArgCase
{
    const char* command;
    const char* args;
    const char* bad_key; // null: accepted
};

// Extra keys are accepted, but a required key that is missing, null or of the wrong type is
// rejected by name. Types aren't converted: the text "true" and the number 1 don't pass as
// booleans. For show_desktop_toast the two conversation fields may be absent or null, while
// tray_preview_open requires both. Any JSON value will do as the preview payload, even null, as
// long as the key is present.
TEST(AppCommands, CheckEveryArgumentBeforeTheHandlerRuns)
{
    const ArgCase cases[] = {
        {"set_tray_alert", R"({"alert":true})", nullptr},
        {"set_tray_alert", R"({"alert":false,"extra":1})", nullptr},
        {"set_tray_alert", R"({"alert":"true"})", "alert"},
        {"set_tray_alert", R"({"alert":1})", "alert"},
        {"set_tray_alert", R"({"alert":null})", "alert"},
        {"set_tray_alert", R"({})", "alert"},
        {"set_tray_preview", R"({"payload":null})", nullptr},
        {"set_tray_preview", R"({"payload":{"items":[],"overflow":0}})", nullptr},
        {"set_tray_preview", R"({"payload":"text"})", nullptr},
        {"set_tray_preview", R"({})", "payload"},
        {"get_tray_preview", R"({})", nullptr},
        {"get_tray_preview", R"({"unused":[1]})", nullptr},
        {"tray_preview_ready", R"({"width":280.5,"height":200})", nullptr},
        {"tray_preview_ready", R"({"width":280})", "height"},
        {"tray_preview_ready", R"({"width":"280","height":200})", "width"},
        {"tray_preview_ready", R"({"width":280,"height":true})", "height"},
        {"tray_preview_ready", R"({"width":null,"height":1})", "width"},
        {"tray_preview_mouse", R"({"inside":true})", nullptr},
        {"tray_preview_mouse", R"({"inside":0})", "inside"},
        {"tray_preview_mouse", R"({})", "inside"},
        {"tray_preview_open", R"({"conversationId":"c1","conversationType":"GROUP"})", nullptr},
        {"tray_preview_open", R"({"conversationId":7,"conversationType":"GROUP"})", "conversationId"},
        {"tray_preview_open", R"({"conversationId":"c1"})", "conversationType"},
        {"tray_preview_open", R"({"conversation_id":"c1","conversationType":"GROUP"})", "conversationId"},
        {"tray_preview_open", R"({"conversationId":"c1","conversationType":null})", "conversationType"},
        {"tray_preview_ignore", R"({})", nullptr},
        {"show_desktop_toast", R"({"title":"t","body":"b"})", nullptr},
        {"show_desktop_toast", R"({"title":"t","body":"b","conversationId":null,"conversationType":null})", nullptr},
        {"show_desktop_toast", R"({"title":"t","body":"b","conversationId":"c","conversationType":"BIG_OCTOPUS"})",
         nullptr},
        {"show_desktop_toast", R"({"body":"b"})", "title"},
        {"show_desktop_toast", R"({"title":"t","body":5})", "body"},
        {"show_desktop_toast", R"({"title":"t","body":"b","conversationId":3})", "conversationId"},
        {"show_desktop_toast", R"({"title":"t","body":"b","conversationType":false})", "conversationType"},
        {"flush_before_quit_done", R"({"token":"abc"})", nullptr},
        {"flush_before_quit_done", R"({"token":null})", "token"},
        {"flush_before_quit_done", R"({})", "token"},
        {"desktop_google_auth_status", R"({})", nullptr},
        {"desktop_google_cancel", R"({})", nullptr},
    };
    for (const auto& c : cases)
    {
        // Names the row in failure output, since all rows share the same expectations.
        SCOPED_TRACE(std::string(c.command) + " " + c.args);
        Outcome outcome = call(c.command, c.args);
        if (c.bad_key == nullptr)
        {
            EXPECT_TRUE(outcome.ok) << outcome.error.message;
            continue;
        }
        ASSERT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.error.code, "invalid_argument");
        // The backticks keep the search exact: a message that holds only `set_tray_alert` doesn't
        // contain `alert` with a backtick on both sides, so the key itself has to be named.
        EXPECT_NE(outcome.error.message.find(std::string("`") + c.bad_key + "`"), std::string::npos);
        EXPECT_NE(outcome.error.message.find(std::string("`") + c.command + "`"), std::string::npos);
        // This is the prefix nlohmann/json puts on its exception texts, so finding it shows that
        // the original reason was passed on.
        EXPECT_NE(outcome.error.message.find("[json.exception."), std::string::npos) << "parser message missing";
    }
}

// The same command can answer differently by window: desktop_google_login gives not_configured
// from the main window but unavailable from the tray preview. The status query gives the same
// answer in both.
TEST(AppCommands, AnswerNothingToDoWithoutTheirState)
{
    struct Case
    {
        const char* command;
        const char* window;
        const char* result_json; // null: rejected with `code`
        const char* code;
    };
    const Case cases[] = {
        {"get_tray_preview", "main", "null", nullptr},
        {"set_tray_preview", "tray-preview", "null", nullptr},
        {"desktop_google_auth_status", "main", R"({"configured":false})", nullptr},
        {"desktop_google_auth_status", "tray-preview", R"({"configured":false})", nullptr},
        {"desktop_google_login", "main", nullptr, "not_configured"},
        {"desktop_google_login", "tray-preview", nullptr, "unavailable"},
        {"desktop_google_cancel", "main", "null", nullptr},
        {"desktop_google_cancel", "tray-preview", nullptr, "unavailable"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.command) + " from " + c.window);
        // Only set_tray_preview has a required argument among these rows; an empty object would
        // make it fail on the argument check before it reached the behaviour tested here.
        Outcome outcome =
            call(c.command, c.command == std::string("set_tray_preview") ? R"({"payload":null})" : "{}", c.window);
        if (c.result_json != nullptr)
        {
            ASSERT_TRUE(outcome.ok);
            // Comparing parsed JSON makes a null result an explicit value, distinct from a
            // rejected call, which the ok check above has already ruled out.
            EXPECT_EQ(outcome.value, nlohmann::json::parse(c.result_json));
        }
        else
        {
            ASSERT_FALSE(outcome.ok);
            EXPECT_EQ(outcome.error.code, c.code);
            // These rejections carry only a code, unlike the argument errors in the test above,
            // which must explain themselves in the message.
            EXPECT_TRUE(outcome.error.message.empty()) << "sign-in codes cross the bridge bare";
        }
    }
}

TEST(AppCommands, KnowExactlyTheirNames)
{
    for (const char* name :
         {"set_tray_alert", "set_tray_preview", "get_tray_preview", "tray_preview_ready", "tray_preview_mouse",
          "tray_preview_open", "tray_preview_ignore", "show_desktop_toast", "flush_before_quit_done",
          "desktop_google_login", "desktop_google_cancel", "desktop_google_auth_status"})
    {
        EXPECT_NE(find_app_command(name), nullptr) << name;
    }
    // The near misses show that the lookup is exact: upper case, camel case and a trailing space
    // all fail, as does the empty name. A command with a plugin prefix isn't found in this table
    // either.
    for (const char* name : {"", "SET_TRAY_ALERT", "setTrayAlert", "set_tray_alert ", "quit", "opener:open_url"})
    {
        EXPECT_EQ(find_app_command(name), nullptr) << name;
    }
}

} // namespace
} // namespace lurq::lib::commands
