/*
 * Runs a real GTK web view on a page that calls into C++ along several routes on which the C++
 * side throws, and checks that the process survives and the page sees a defined outcome. The
 * probes from the table are written into the page, which runs them one after another and sends the
 * outcomes back with the report command. That command ends the loop, so the results are compared
 * only after the run returns.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include <glib.h>

#include "framework/app_builder.hpp"
#include "framework/bridge_plugin.hpp"
#include "platform/gtk_runtime.hpp"

namespace lurq::platform
{
namespace
{

namespace fs = std::filesystem;

/// Every way control comes back from the toolkit's C code into ours, each driven through a fake that throws.
/// A row answers what the page (or the loop) saw afterwards; an exception that escaped would have ended the
/// process instead.
struct Row
{
    const char* entry;
    const char* probe; // page script whose value is the row's outcome
    // Compared as a prefix, so text that follows an error code does not matter.
    const char* outcome;
};

const Row rows[] = {
    {"bridge command", "B.invoke('throw_std').then(() => 'answered', String)", "internal_error"},
    {"message handler",
     "window.webkit.messageHandlers.throwing.postMessage({}).then(() => 'answered', (e) => e.message)",
     "internal_error"},
    {"navigation policy",
     "new Promise((resolve) => { location.href = '/throw-policy'; setTimeout(() => resolve(location.pathname), 500); "
     "})",
     "/"},
    {"page scheme handler", "fetch('/throw-asset').then((r) => String(r.status), () => 'refused')", "refused"},
    {"event-loop task", "B.invoke('throw_task').then(() => B.invoke('after_task'))", "the loop went on"},
};

// Each probe is awaited before the next starts, so the outcomes stand in table order. A rejected
// probe is recorded as text instead of ending the loop, which keeps one outcome for each row.
const char* page_script = R"JS(
const B = window.__LURQ__;
addEventListener('load', async () => {
  const outcomes = [];
  for (const probe of PROBES) {
    try { outcomes.push(String(await eval(probe))); } catch (error) { outcomes.push('threw: ' + String(error)); }
  }
  await B.invoke('report', { outcomes });
});
)JS";

/// A navigation policy that throws for one address and a message handler that throws something that is not a
/// std::exception, as faulty ones would.
class ThrowingPlugin final : public framework::Plugin
{
  public:
    std::string_view name() const override { return "throwing"; }
    void configure_web_view(const framework::WindowConfig&, framework::WebViewSetup& setup) override
    {
        // An int slips past a handler for std::exception, so containing it takes a catch-all.
        setup.message_handlers["throwing"] = [](std::string_view, std::string, framework::ScriptMessageReply)
        { throw 42; };
        setup.navigation_policies.push_back(
            [](std::string_view, const framework::NavigationRequest& request)
            {
                if (request.url.find("throw-policy") != std::string::npos)
                {
                    throw std::runtime_error("the policy failed");
                }
                return framework::NavigationDecision::Allow;
            });
    }
};

TEST(CallbackGuard, AThrowingCallbackAtEveryEntryFromTheToolkitIsContained)
{
    if (std::getenv("DISPLAY") == nullptr)
    {
        GTEST_SKIP() << "needs a display (scripts/test runs this under Xvfb)";
    }
    const fs::path data = fs::temp_directory_path() / ("lurq-callback-guard-" + std::to_string(getpid()));
    nlohmann::json probes = nlohmann::json::array();
    for (const Row& row : rows)
    {
        probes.push_back(row.probe);
    }
    // A JSON array is also a valid JavaScript literal, so the probes need no further quoting. Its
    // declaration has to stand before the script that reads it.
    const std::string page =
        "<!doctype html><script>const PROBES = " + probes.dump() + ";" + page_script + "</script><p>guarded</p>";

    auto runtime = make_gtk_runtime(RenderPath::Accelerated);
    nlohmann::json report;
    std::string after_task;
    framework::AppBuilder builder;
    builder.plugin(std::make_unique<framework::BridgePlugin>(std::make_shared<framework::Bridge>()));
    builder.plugin(std::make_unique<ThrowingPlugin>());
    // The locals captured by reference outlive the run below, during which this handler is called.
    builder.invoke_handler(
        [&](framework::App& app, framework::Invocation call, framework::InvokeResolver reply)
        {
            if (call.command == "throw_std")
            {
                // The resolver is not used on this path, so the error the page sees has to come
                // from the code that called this handler.
                throw std::runtime_error("the command failed");
            }
            if (call.command == "throw_task")
            {
                // The throwing task is queued first. Only a loop that outlives it gets to the
                // second task, which leaves the text that after_task hands back.
                app.dispatch([] { throw std::runtime_error("the task failed"); });
                app.dispatch([&after_task] { after_task = "the loop went on"; });
                return reply(nlohmann::json(nullptr));
            }
            if (call.command == "after_task")
            {
                // Queued behind the two tasks above.
                app.dispatch([&after_task, reply] { reply(nlohmann::json(after_task)); });
                return;
            }
            // What remains is the report command, as the page sends no other.
            report = call.args;
            reply(nlohmann::json(nullptr));
            app.exit(0);
        });
    framework::RuntimeOptions options;
    options.web_data_dir = (data / "web").string();
    options.web_cache_dir = (data / "cache").string();
    options.scheme_handler = [&](std::string_view path)
    {
        if (path == "/throw-asset")
        {
            // This must reach the page as a failed fetch, not as a response with a status.
            throw std::runtime_error("the asset failed");
        }
        return framework::SchemeResponse{200, "text/html", page};
    };
    builder.runtime_options(std::move(options));
    framework::AppContext context;
    context.windows = {framework::WindowConfig{"main", "index.html", "Lurq", 800, 600}};
    context.permissions = framework::default_permission_tables();

    // A safety net only: a page that never reports would otherwise hang the suite.
    g_timeout_add_seconds(
        60, [](gpointer) -> gboolean { std::abort(); }, nullptr);
    auto exit_code = builder.run(std::move(context), *runtime);
    // Removed before the assertions, so a failed run does not leave the directory behind.
    fs::remove_all(data);
    ASSERT_TRUE(exit_code) << exit_code.error().message;

    const nlohmann::json& outcomes = report["outcomes"];
    // Stops here on a short report, since the loop below reads one outcome per row.
    ASSERT_EQ(outcomes.size(), std::size(rows)) << report.dump();
    for (std::size_t i = 0; i < std::size(rows); ++i)
    {
        SCOPED_TRACE(rows[i].entry);
        EXPECT_EQ(outcomes[i].get<std::string>().rfind(rows[i].outcome, 0), 0u) << outcomes[i];
    }
}

} // namespace
} // namespace lurq::platform
