/*
 * Loads a small page through the custom scheme in a real WebKit window and checks what its script
 * can see: a secure context, a module, a worker and the outcome of three fetches. The module
 * gathers everything with top-level awaits and posts one message. ReportPlugin parses it into the
 * test's report and ends the app, so builder.run returns and the checks can start.
 */
#include <cstdlib>
#include <filesystem>

#include <glib.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "framework/app_builder.hpp"
#include "platform/gtk_runtime.hpp"

namespace lurq::platform
{
namespace
{

namespace fs = std::filesystem;

// Served from the page scheme itself: a module script that a non-local scheme must allow, a worker, and
// fetches whose answers show how statuses reach the page.
const char* module_script = R"(
const answer = async (path) => {
  try { const r = await fetch(path); return [r.status, r.headers.get('content-type')]; } catch { return 'failed'; }
};
const worker = await new Promise((resolve) => {
  const w = new Worker('/worker.js');
  w.onmessage = (event) => resolve(event.data);
  w.onerror = () => resolve('error');
});
window.webkit.messageHandlers.report.postMessage({
  secure: isSecureContext, uuid: typeof crypto.randomUUID, worker,
  found: await answer('/data.json'), missing: await answer('/missing'), broken: await answer('/broken'),
});
)";

class ReportPlugin final : public framework::Plugin
{
  public:
    explicit ReportPlugin(nlohmann::json& report) : m_report(report) {}
    std::string_view name() const override { return "report"; }
    util::result<void> initialize(framework::App& app) override
    {
        m_app = &app;
        return util::success();
    }
    void configure_web_view(const framework::WindowConfig&, framework::WebViewSetup& setup) override
    {
        // The handler name must match messageHandlers.report in the page script.
        setup.message_handlers["report"] =
            [this](std::string_view, std::string body, framework::ScriptMessageReply reply)
        {
            // With exceptions off, malformed text becomes a discarded value, which then fails the
            // comparison in the test instead of throwing inside the message callback.
            m_report = nlohmann::json::parse(body, nullptr, false);
            reply(std::string("null"));
            m_app->exit(0);
        };
    }

  private:
    // Owned by the test, which reads it after the run; it must outlive the plugin.
    nlohmann::json& m_report;
    framework::App* m_app = nullptr;
};

TEST(WkScheme, PagesAreASecureContextAndSeeStatusesAsServed)
{
    if (std::getenv("DISPLAY") == nullptr)
    {
        GTEST_SKIP() << "needs a display (scripts/test runs this under Xvfb)";
    }
    const fs::path data = fs::temp_directory_path() / ("lurq-wk-scheme-" + std::to_string(getpid()));
    nlohmann::json report;
    framework::AppBuilder builder;
    builder.plugin(std::make_unique<ReportPlugin>(report));

    framework::RuntimeOptions options;
    options.web_data_dir = (data / "web").string();
    options.web_cache_dir = (data / "cache").string();
    options.scheme_handler = [](std::string_view path) -> framework::SchemeResponse
    {
        if (path == "/")
        {
            return {200, "text/html", "<!doctype html><script type=\"module\" src=\"/main.js\"></script>"};
        }
        if (path == "/main.js")
        {
            return {200, "text/javascript", module_script};
        }
        if (path == "/worker.js")
        {
            return {200, "text/javascript", "postMessage('worker ran');"};
        }
        if (path == "/data.json")
        {
            return {200, "application/json", "{}"};
        }
        if (path == "/broken")
        {
            // A 404 with a body reaches the page as an ordinary response, while this 500 is
            // expected to surface as a rejected fetch, which the script turns into 'failed'.
            return {500, "text/plain", ""};
        }
        return {404, "text/plain", "not found"};
    };
    builder.runtime_options(std::move(options));

    framework::AppContext context;
    context.product_name = "Lurq";
    context.version = "1.11.1";
    context.windows = {framework::WindowConfig{"main", "index.html", "Lurq", 400, 300}};

    // A safety net only: a page that never reports would otherwise hang the suite.
    g_timeout_add_seconds(
        60, [](gpointer) -> gboolean { std::abort(); }, nullptr);
    auto runtime = make_gtk_runtime(RenderPath::Accelerated);
    auto exit_code = builder.run(std::move(context), *runtime);
    // Masked to the permission bits, the mode must be exactly 0700. It is read here because the
    // next line deletes the folder.
    const bool private_data = (fs::status(data / "web").permissions() & fs::perms::all) == fs::perms::owner_all;
    // Cleaned up before the ASSERT, which would return early on failure.
    fs::remove_all(data);

    ASSERT_TRUE(exit_code) << exit_code.error().message;
    // Objects compare by content, so the order of keys does not matter.
    EXPECT_EQ(report, nlohmann::json::parse(R"({"secure": true, "uuid": "function", "worker": "worker ran",
        "found": [200, "application/json"], "missing": [404, "text/plain"], "broken": "failed"})"));
    EXPECT_TRUE(private_data);
}

} // namespace
} // namespace lurq::platform
