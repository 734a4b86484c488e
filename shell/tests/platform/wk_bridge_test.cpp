/*
 * Runs a whole application with two WebKit windows and checks what their pages get back from the
 * bridge. Each page fetches the rows meant for its window, invokes them one after another, waits
 * for one event and sends all outcomes back as a report. The second report ends the application,
 * and only then does the test compare the reports with the table. Handlers and checks share the
 * reports, the restart list and the launcher's record, all living in the test body. Row order
 * matters, since the table is walked once to hand out the calls and again to match the results.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <vector>

#include <glib.h>

#include "framework/app_builder.hpp"
#include "framework/bridge_plugin.hpp"
#include "framework/plugins/app_info_plugin.hpp"
#include "framework/plugins/opener_plugin.hpp"
#include "framework/plugins/secure_storage.hpp"
#include "lib/commands/dispatch_app_command.hpp"
#include "platform/gtk_runtime.hpp"

namespace lurq::platform
{
namespace
{

namespace fs = std::filesystem;

// One call and its expected outcome. Exactly one of result and code is set, and result decides
// which check applies.
struct Row
{
    const char* window; // "main", "tray-preview" or "both"
    const char* cmd;
    const char* args;
    const char* result; // JSON the call resolves with; null: rejected
    const char* code;   // rejection code prefix
};

// Every row runs from a real page through WebKit's message handlers and back.
const Row rows[] = {
    {"both", "set_tray_alert", R"({"alert":true})", "null", nullptr},
    {"both", "set_tray_alert", R"({"alert":"true"})", nullptr, "invalid_argument"},
    {"both", "set_tray_alert", R"({"alert":false,"extra":[1]})", "null", nullptr},
    {"both", "set_tray_alert", R"({})", nullptr, "invalid_argument"},
    {"both", "tray_preview_ready", R"({"width":280.5,"height":200})", "null", nullptr},
    {"both", "tray_preview_ready", R"({"width":280.5})", nullptr, "invalid_argument"},
    {"both", "tray_preview_ready", R"({"width":"1","height":2})", nullptr, "invalid_argument"},
    {"both", "tray_preview_mouse", R"({"inside":1})", nullptr, "invalid_argument"},
    {"both", "tray_preview_open", R"({"conversationId":"c1","conversationType":"GROUP"})", "null", nullptr},
    {"both", "tray_preview_open", R"({"conversationId":"c1"})", nullptr, "invalid_argument"},
    {"both", "tray_preview_ignore", R"({})", "null", nullptr},
    {"both", "show_desktop_toast", R"({"title":"t","body":"b"})", "null", nullptr},
    {"both", "show_desktop_toast", R"({"title":"t","body":"b","conversationId":null,"conversationType":null})", "null",
     nullptr},
    {"both", "show_desktop_toast", R"({"title":"t","body":"b","conversationId":5})", nullptr, "invalid_argument"},
    {"both", "show_desktop_toast", R"({"body":"b"})", nullptr, "invalid_argument"},
    {"both", "set_tray_preview", R"({"payload":null})", "null", nullptr},
    {"both", "set_tray_preview", R"({})", nullptr, "invalid_argument"},
    {"both", "get_tray_preview", R"({})", "null", nullptr},
    {"both", "desktop_google_auth_status", R"({})", R"({"configured":false})", nullptr},
    {"main", "desktop_google_login", R"({})", nullptr, "not_configured"},
    {"tray-preview", "desktop_google_login", R"({})", nullptr, "unavailable"},
    {"both", "no_such_command", R"({})", nullptr, "command_not_found"},
    {"both", "app:version", R"({})", R"("1.11.1")", nullptr},
    {"both", "process:exit", R"({"code":0})", nullptr, "permission_denied"},
    {"both", "process:restart", R"({})", "null", nullptr},
    {"both", "opener:open_url", R"({"url":"file:///etc/passwd"})", nullptr, "permission_denied"},
    {"both", "opener:open_url", R"({"url":"ms-settings:notifications"})", nullptr, "unsupported"},
    {"both", "opener:open_url", R"({"url":"https://example.com/"})", "null", nullptr},
    {"main", "secure_storage:set", R"({"name":"session","value":"v"})", "null", nullptr},
    {"main", "secure_storage:get", R"({"name":"session"})", R"("v")", nullptr},
    {"tray-preview", "secure_storage:get", R"({"name":"session"})", nullptr, "permission_denied"},
};

// Rejections are caught and stored as data, so one failing call does not end the run. An error
// that is not a string gets a prefix that matches no expected code, and an undefined value becomes
// null because JSON would drop it. The listener is registered before test_emit is invoked,
// otherwise the event could pass unheard.
const char* page_script = R"JS(
const B = window.__LURQ__;
const expectedText = "q\"'`<\/script><b>\u2028\u2029${x}\\"; // "<\/" keeps the HTML parser out
async function run() {
  const cases = await B.invoke('test_cases');
  const results = [];
  for (const c of cases) {
    try { const v = await B.invoke(c.cmd, c.args); results.push({ ok: true, value: v === undefined ? null : v }); }
    catch (e) { results.push({ ok: false, error: typeof e === 'string' ? e : 'not a string: ' + String(e) }); }
  }
  const payload = await new Promise((resolve) => {
    const id = B.listen('test:payload', (e) => { B.unlisten(id); resolve(e.payload); });
    B.invoke('test_emit');
  });
  await B.invoke('test_report', { results, payloadIntact: payload && payload.text === expectedText });
}
run();
)JS";

std::string page()
{
    return std::string("<!doctype html><html><body><script>") + page_script + "</script></body></html>";
}

// Stands in for the system's URL opener: it keeps the URLs and reports success, so no browser
// starts during the test.
class RecordingLauncher : public framework::plugins::UrlLauncher
{
  public:
    util::result<void> open_url(const std::string& url) override
    {
        opened.push_back(url);
        // Calling an empty std::function throws, hence the check.
        if (on_open)
        {
            on_open(url);
        }
        return util::success();
    }
    std::vector<std::string> opened;
    std::function<void(const std::string&)> on_open;
};

TEST(WkBridge, PagesInBothWindowsReachCommandsAndFacilitiesWithinTheirGrants)
{
    if (std::getenv("DISPLAY") == nullptr)
    {
        GTEST_SKIP() << "needs a display (scripts/test runs this under Xvfb)";
    }
    // The process id keeps test processes running side by side out of each other's data.
    const fs::path data = fs::temp_directory_path() / ("lurq-wk-bridge-" + std::to_string(getpid()));

    auto bridge = std::make_shared<framework::Bridge>();
    auto launcher = std::make_shared<RecordingLauncher>();
    // A plain pointer to the plugin, taken before the builder receives ownership; the test_emit
    // branch needs it to reach the event side.
    framework::BridgePlugin* bridge_plugin = nullptr;
    std::map<std::string, nlohmann::json> reports;
    std::vector<std::string> restarts;

    // Replaces a real restart with a note of which window asked, so the run goes on and the list
    // can be checked at the end.
    bridge->add_operation("process:restart",
                          [&](const nlohmann::json&, const framework::CallContext& c, framework::InvokeResolver reply)
                          { restarts.push_back(c.window_label), reply(nlohmann::json(nullptr)); });
    // No page may get this far: the table expects permission_denied, so running the operation at
    // all is a failure.
    bridge->add_operation("process:exit", [](const nlohmann::json&, const framework::CallContext&,
                                             framework::InvokeResolver) { ADD_FAILURE() << "exit ran"; });

    // Both windows report, in whichever order.
    auto finish_when_done = [&](framework::App& app)
    {
        // Reports are keyed by window label, so a second report from the same window would not
        // count as the other one.
        if (reports.size() == 2)
        {
            app.exit(0);
        }
    };

    framework::AppBuilder builder;
    auto owned_bridge_plugin = std::make_unique<framework::BridgePlugin>(bridge);
    bridge_plugin = owned_bridge_plugin.get();
    builder.plugin(std::move(owned_bridge_plugin));
    builder.plugin(std::make_unique<framework::plugins::OpenerPlugin>(bridge, launcher));
    builder.plugin(std::make_unique<framework::plugins::AppInfoPlugin>(bridge));
    builder.plugin(std::make_unique<framework::plugins::SecureStoragePlugin>(
        bridge, std::make_shared<framework::plugins::FileSecretStore>(data / "secrets.json")));
    builder.setup(
        [](framework::App& app) -> util::result<void>
        {
            // The main window comes from the context's window list below; this adds the second
            // one, whose label selects its rows and its grants.
            framework::WindowConfig preview{"tray-preview", "preview.html", "preview", 300, 200};
            auto created = app.create_window(preview);
            return created ? util::success() : util::result<void>(created.error());
        });
    builder.invoke_handler(
        [&](framework::App& app, framework::Invocation call, framework::InvokeResolver reply)
        {
            if (call.command == "test_cases")
            {
                nlohmann::json cases = nlohmann::json::array();
                for (const auto& row : rows)
                {
                    // The std::string makes this compare text; two plain char pointers would
                    // compare addresses.
                    if (row.window == std::string("both") || row.window == call.window_label)
                    {
                        cases.push_back({{"cmd", row.cmd}, {"args", nlohmann::json::parse(row.args)}});
                    }
                }
                return reply(cases);
            }
            if (call.command == "test_emit")
            {
                reply(nlohmann::json(nullptr));
                // This must spell the same text as expectedText in the page script. Quotes, a
                // closing script tag, the two Unicode line separators, a template placeholder and
                // a backslash would each break a payload pasted unescaped into JavaScript.
                auto emitted = bridge_plugin->events().emit_to(call.window_label, "test:payload",
                                                               {{"text", "q\"'`</script><b>\u2028\u2029${x}\\"}});
                EXPECT_TRUE(emitted);
                return;
            }
            if (call.command == "test_report")
            {
                reports[call.window_label] = call.args;
                reply(nlohmann::json(nullptr));
                return finish_when_done(app);
            }
            // Commands that are not the test's own go to the application's real dispatcher, so the
            // table checks its argument handling and error codes.
            lib::dispatch_app_command(app, std::move(call), std::move(reply));
        });

    framework::RuntimeOptions options;
    options.web_data_dir = (data / "web").string();
    options.web_cache_dir = (data / "cache").string();
    const std::string main_page = page();
    const std::string preview_page = page();
    // The handler holds references to the two page strings, which must outlive the run below.
    options.scheme_handler = [&](std::string_view path)
    {
        if (path == "/" || path == "/index.html")
        {
            return framework::SchemeResponse{200, "text/html", main_page};
        }
        if (path == "/preview.html")
        {
            return framework::SchemeResponse{200, "text/html", preview_page};
        }
        return framework::SchemeResponse{404, "text/plain", "not found"};
    };
    builder.runtime_options(std::move(options));

    framework::AppContext context;
    context.product_name = "Lurq";
    context.version = "1.11.1";
    context.identifier = "com.mareltrove.overseas.lurq.desktop";
    context.windows = {framework::WindowConfig{"main", "index.html", "Lurq", 1000, 720}};
    context.permissions = framework::default_permission_tables();

    // A safety net only: a page that never reports would otherwise hang the suite.
    g_timeout_add_seconds(
        60, [](gpointer) -> gboolean { std::abort(); }, nullptr);
    auto runtime = make_gtk_runtime(RenderPath::Accelerated);
    auto exit_code = builder.run(std::move(context), *runtime);
    // Comes before the assertion, which would leave the test early and keep the folder on disk.
    fs::remove_all(data);
    ASSERT_TRUE(exit_code) << exit_code.error().message;

    for (const char* window : {"main", "tray-preview"})
    {
        SCOPED_TRACE(window);
        // Checked first because operator[] on the map would quietly insert an empty report for a
        // missing window.
        ASSERT_TRUE(reports.contains(window));
        const nlohmann::json& report = reports[window];
        EXPECT_EQ(report["payloadIntact"], true) << "event payload changed on the way";
        const nlohmann::json& results = report["results"];
        // Counts only the rows this window was given, using the same filter as test_cases. The
        // main and the tray-preview rows of desktop_google_login, for instance, both land at index
        // 19 of their own window's results.
        std::size_t index = 0;
        for (const auto& row : rows)
        {
            if (row.window != std::string("both") && row.window != std::string(window))
            {
                continue;
            }
            SCOPED_TRACE(std::string(row.cmd) + " " + row.args);
            // Stops at a report that is too short instead of reading past its end.
            ASSERT_LT(index, results.size());
            const nlohmann::json& result = results[index++];
            if (row.result != nullptr)
            {
                EXPECT_EQ(result["ok"], true) << result.dump();
                EXPECT_EQ(result["value"], nlohmann::json::parse(row.result));
            }
            else
            {
                EXPECT_EQ(result["ok"], false) << result.dump();
                // A match at position 0 means the error starts with the code, so any text after it
                // is free to change. A missing error becomes an empty string, which fails the
                // check.
                EXPECT_EQ(result.value("error", "").rfind(row.code, 0), 0u) << result.dump();
            }
        }
    }
    // The windows run at the same time, so their restart calls arrive in no fixed order. The
    // comparison also demands exactly one call from each.
    std::sort(restarts.begin(), restarts.end());
    EXPECT_EQ(restarts, (std::vector<std::string>{"main", "tray-preview"}));
    // The rejection alone would not show that the launcher was left out; its record does.
    EXPECT_EQ(std::find(launcher->opened.begin(), launcher->opened.end(), "ms-settings:notifications"),
              launcher->opened.end());
}

} // namespace
} // namespace lurq::platform
