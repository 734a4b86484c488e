/*
 * Checks AppBuilder::run against a fake runtime: the order of its steps, where it stops when one
 * fails, and how registered states and window hooks behave. RecordingPlugin and the setup
 * callbacks write to the journal that FakeRuntime also writes to, so one list of lines shows how
 * builder, plugins and runtime interleave. Each test sets up a fresh runtime and builder, calls
 * run, which returns once the fake loop has drained its tasks, and then checks what was left
 * behind.
 */
#include <gtest/gtest.h>

#include "fakes/fake_runtime.hpp"
#include "framework/app_builder.hpp"

namespace lurq::framework
{
namespace
{

using fakes::FakeRuntime;
using fakes::Journal;

// Journals its hook calls with the plugin's name, so two instances can be told apart in one
// journal. The optional init callback lets a test make initialization fail or act on the App.
class RecordingPlugin final : public Plugin
{
  public:
    RecordingPlugin(std::string name, std::shared_ptr<Journal> journal,
                    std::function<util::result<void>(App&)> init = {})
        : m_name(std::move(name)), m_journal(std::move(journal)), m_init(std::move(init))
    {
    }
    std::string_view name() const override { return m_name; }
    util::result<void> initialize(App& app) override
    {
        m_journal->add("init " + m_name);
        return m_init ? m_init(app) : util::success();
    }
    void configure_web_view(const WindowConfig& window, WebViewSetup& setup) override
    {
        m_journal->add("configure " + m_name + " " + window.label);
        // One script per plugin lets a test count how many plugins reached the window's setup.
        setup.scripts.push_back({"/* " + m_name + " */"});
    }
    void on_window_created(Window& window) override { m_journal->add("created " + m_name + " " + window.label()); }

  private:
    std::string m_name;
    std::shared_ptr<Journal> m_journal;
    std::function<util::result<void>(App&)> m_init;
};

AppContext make_context()
{
    AppContext context;
    context.product_name = "Lurq";
    context.version = "1.11.1";
    WindowConfig main;
    main.label = "main";
    main.page = "index.html";
    context.windows.push_back(main);
    return context;
}

TEST(AppBuilderTest, RunsPluginsWindowsSetupAndLoopInOrder)
{
    FakeRuntime runtime;
    auto journal = runtime.journal;
    AppBuilder builder;
    builder.plugin(std::make_unique<RecordingPlugin>("a", journal))
        .plugin(std::make_unique<RecordingPlugin>("b", journal))
        .setup(
            [&](App&) -> util::result<void>
            {
                journal->add("setup");
                return util::success();
            });
    auto exit_code = builder.run(make_context(), runtime);

    ASSERT_TRUE(exit_code.ok());
    EXPECT_EQ(exit_code.value(), 0);
    // Both plugins initialize before the runtime starts, and both configure the web view before
    // the window exists, since the setup is passed to create_window. The setup callback comes
    // after the windows and before the loop.
    const std::vector<std::string> expected = {
        "init a",         "init b", "start", "configure a main", "configure b main", "window main", "created a main",
        "created b main", "setup",  "loop"};
    EXPECT_EQ(journal->snapshot(), expected);
    ASSERT_EQ(runtime.windows.size(), 1u);
    // One script from each plugin, which shows that both edited the setup that reached the window.
    EXPECT_EQ(runtime.windows[0]->setup.scripts.size(), 2u);
    // The context's page index.html is opened as the root of the app URL, without the file name.
    EXPECT_EQ(runtime.urls[0], "lurq-app://localhost/");
}

TEST(AppBuilderTest, SecondRegistrationOfAStateTypeFailsBeforeAnythingRuns)
{
    FakeRuntime runtime;
    AppBuilder builder;
    builder.plugin(std::make_unique<RecordingPlugin>("a", runtime.journal));
    // manage returns the builder for chaining, so the clash between the two std::string states
    // surfaces from run; the int in between has a type of its own.
    builder.manage<std::string>("first").manage<int>(1).manage<std::string>("second");

    auto exit_code = builder.run(make_context(), runtime);

    ASSERT_FALSE(exit_code.ok());
    EXPECT_EQ(exit_code.error().code, "duplicate_state");
    // Even plugin a, registered before the states, must not have been initialized.
    EXPECT_TRUE(runtime.journal->snapshot().empty());
}

TEST(AppBuilderTest, RegisteredStatesAreReachableFromTheApp)
{
    FakeRuntime runtime;
    AppBuilder builder;
    std::string seen;
    builder.manage<std::string>("kept").setup(
        [&](App& app) -> util::result<void>
        {
            // Copied out during setup so the value can be checked after run returns; a type that
            // was never registered gives a null pointer.
            seen = *app.try_state<std::string>();
            EXPECT_EQ(app.try_state<int>(), nullptr);
            return util::success();
        });
    ASSERT_TRUE(builder.run(make_context(), runtime).ok());
    EXPECT_EQ(seen, "kept");
}

// One failing step per case: code is the error expected from run, and last_step is the journal
// line that nothing may follow.
struct FailureCase
{
    const char* name;
    bool fail_plugin;
    bool fail_start;
    bool fail_setup;
    const char* code;
    const char* last_step;
};

// GoogleTest finds this through argument-dependent lookup, so a failure prints the case name
// instead of the struct's raw bytes.
void PrintTo(const FailureCase& value, std::ostream* out)
{
    *out << value.name;
}

class AppBuilderFailureTest : public testing::TestWithParam<FailureCase>
{
};

TEST_P(AppBuilderFailureTest, StopsAtTheFailingStep)
{
    const auto& failure = GetParam();
    FakeRuntime runtime;
    runtime.fail_start = failure.fail_start;
    AppBuilder builder;
    builder.plugin(std::make_unique<RecordingPlugin>("a", runtime.journal,
                                                     [&](App&) -> util::result<void>
                                                     {
                                                         if (failure.fail_plugin)
                                                         {
                                                             return util::make_error("plugin_failed", "no");
                                                         }
                                                         return util::success();
                                                     }));
    builder.setup(
        [&](App&) -> util::result<void>
        {
            runtime.journal->add("setup");
            if (failure.fail_setup)
            {
                return util::make_error("tray_failed", "no tray");
            }
            return util::success();
        });

    auto exit_code = builder.run(make_context(), runtime);

    ASSERT_FALSE(exit_code.ok());
    EXPECT_EQ(exit_code.error().code, failure.code);
    // The last line is enough to show that no later step was journalled: with fail_start set,
    // "start" is logged and no window line follows.
    EXPECT_EQ(runtime.journal->snapshot().back(), failure.last_step);
}

INSTANTIATE_TEST_SUITE_P(Steps, AppBuilderFailureTest,
                         testing::Values(FailureCase{"plugin", true, false, false, "plugin_failed", "init a"},
                                         FailureCase{"toolkit", false, true, false, "no_display", "start"},
                                         FailureCase{"setup", false, false, true, "tray_failed", "setup"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Calling App::exit during initialization is a successful end, not an error: run returns the given
// code, the second plugin is not initialized and the runtime is not started.
TEST(AppBuilderTest, APluginEndingTheStartSkipsWindowsAndLoop)
{
    FakeRuntime runtime;
    AppBuilder builder;
    builder.plugin(std::make_unique<RecordingPlugin>("first", runtime.journal,
                                                     [](App& app) -> util::result<void>
                                                     {
                                                         app.exit(0);
                                                         return util::success();
                                                     }));
    builder.plugin(std::make_unique<RecordingPlugin>("second", runtime.journal));

    auto exit_code = builder.run(make_context(), runtime);

    ASSERT_TRUE(exit_code.ok());
    EXPECT_EQ(exit_code.value(), 0);
    EXPECT_EQ(runtime.journal->snapshot(), std::vector<std::string>{"init first"});
}

TEST(AppBuilderTest, WindowHooksDecideCloseRequests)
{
    for (const bool refuse : {false, true})
    {
        FakeRuntime runtime;
        AppBuilder builder;
        if (refuse)
        {
            builder.on_window_event([](App&, Window&, WindowEvent& event) { event.prevent_close(); });
        }
        bool destroyed = false;
        // Runs inside run_loop, when create_window has already filled windows, so index 0 is
        // valid.
        runtime.during_loop = [&] { destroyed = runtime.windows[0]->request_close(); };
        ASSERT_TRUE(builder.run(make_context(), runtime).ok());
        EXPECT_EQ(destroyed, !refuse);
    }
}

} // namespace
} // namespace lurq::framework
