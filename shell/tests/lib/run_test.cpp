/*
 * Runs the program's entry function against a fake runtime and a temporary data directory, then
 * checks the exit code, standard error and the order of steps in the journal. make_inputs supplies
 * a working set of inputs, and a test replaces the part it is about. Whatever has to happen while
 * the application is running goes into during_loop, so a second start is a run call nested inside
 * the first. A normal end and a second start give 0, while the failures tested here give 101.
 */
#include <filesystem>
#include <thread>

#include <pthread.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "fakes/fake_runtime.hpp"
#include "framework/plugins/time_zone_plugin.hpp"
#include "lib/app_context.hpp"
#include "lib/run.hpp"

namespace lurq::lib
{
namespace
{

using namespace std::chrono_literals;

class TempDir
{
  public:
    TempDir()
    {
        // mkdtemp replaces the X's in place and returns a pointer to this array, so it has to be
        // writable and the path is copied out of it.
        char pattern[] = "/tmp/lurq-run-XXXXXX";
        m_path = ::mkdtemp(pattern);
    }
    ~TempDir() { std::filesystem::remove_all(m_path); }
    const std::filesystem::path& path() const { return m_path; }

  private:
    std::filesystem::path m_path;
};

RunInputs make_inputs(fakes::FakeRuntime& runtime, const std::filesystem::path& data_dir,
                      std::vector<std::string> extra = {})
{
    RunInputs inputs;
    inputs.args = {"--data-dir", data_dir.string()};
    inputs.args.insert(inputs.args.end(), extra.begin(), extra.end());
    inputs.cwd = "/";
    // Only borrowed, so the fake must outlive the run; the tests declare it before the inputs.
    inputs.runtime = &runtime;
    // Reports every variable as unset, so the result does not depend on the environment the tests
    // are started from.
    inputs.env = [](std::string_view) { return std::nullopt; };
    inputs.build_context = [journal = runtime.journal](const framework::AssetTable* assets)
    {
        // Puts the building of the context in the same journal as the runtime's steps, so that
        // their order can be compared.
        journal->add("context");
        return build_app_context(assets);
    };
    return inputs;
}

TEST(RunTest, BuildsTheContextOnItsOwnThreadThenStartsTheWindowAndTheLoop)
{
    TempDir dir;
    fakes::FakeRuntime runtime;
    auto inputs = make_inputs(runtime, dir.path());
    const auto main_thread = std::this_thread::get_id();
    size_t stack_bytes = 0;
    std::thread::id context_thread;
    // Takes the place of the builder from make_inputs and so adds "context" itself. The captured
    // locals stay valid because run returns before they go.
    inputs.build_context = [&](const framework::AssetTable* assets)
    {
        context_thread = std::this_thread::get_id();
        pthread_attr_t attributes;
        // Reads the attributes of the thread that is running this builder, so the size is that of
        // its real stack; the test wants at least 8 MiB, 8388608 bytes.
        pthread_getattr_np(pthread_self(), &attributes);
        pthread_attr_getstacksize(&attributes, &stack_bytes);
        pthread_attr_destroy(&attributes);
        runtime.journal->add("context");
        return build_app_context(assets);
    };

    EXPECT_EQ(run(std::move(inputs)), 0);

    EXPECT_EQ(runtime.journal->snapshot(), (std::vector<std::string>{"context", "start", "window main", "loop"}));
    EXPECT_NE(context_thread, main_thread);
    EXPECT_GE(stack_bytes, 8u * 1024 * 1024);
    EXPECT_EQ(runtime.urls, std::vector<std::string>{"lurq-app://localhost/"});
    EXPECT_EQ(runtime.options.web_data_dir, (dir.path() / "webdata").string());
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "logs" / "lurq.log"));
}

struct ContextFailure
{
    const char* name;
    BuildContext build;
};

// GoogleTest finds this overload by argument type and prints the case by name; otherwise it would
// fall back to dumping the bytes of the struct.
void PrintTo(const ContextFailure& value, std::ostream* out)
{
    *out << value.name;
}

class RunContextFailureTest : public testing::TestWithParam<ContextFailure>
{
};

TEST_P(RunContextFailureTest, EndsWith101AndOneLineOnStandardError)
{
    TempDir dir;
    fakes::FakeRuntime runtime;
    auto inputs = make_inputs(runtime, dir.path());
    // These builders write nothing to the journal, so an empty journal at the end means that the
    // runtime was neither started nor given a window.
    inputs.build_context = GetParam().build;

    testing::internal::CaptureStderr();
    const int exit_code = run(std::move(inputs));
    const std::string diagnostics = testing::internal::GetCapturedStderr();

    EXPECT_EQ(exit_code, 101);
    ASSERT_FALSE(diagnostics.empty());
    // The first line break must be the last character, which means exactly one line, even for the
    // case whose message has a line break inside.
    EXPECT_EQ(diagnostics.find('\n'), diagnostics.size() - 1) << diagnostics;
    EXPECT_TRUE(runtime.journal->snapshot().empty());
}

// One builder returns an error and the other throws. An exception that left the context's own
// thread would end the whole process, so reaching the exit code shows that it was caught. The
// names become part of the test names, hence only letters and underscores.
INSTANTIATE_TEST_SUITE_P(
    Failures, RunContextFailureTest,
    testing::Values(ContextFailure{"error",
                                   [](const framework::AssetTable*) -> util::result<framework::AppContext>
                                   { return util::make_error("context_failed", "two\nlines"); }},
                    ContextFailure{"out_of_memory",
                                   [](const framework::AssetTable*) -> util::result<framework::AppContext>
                                   { throw std::bad_alloc(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RunTest, FatalRunFailuresEndWith101)
{
    TempDir dir;
    fakes::FakeRuntime runtime;
    runtime.fail_start = true;
    testing::internal::CaptureStderr();
    EXPECT_EQ(run(make_inputs(runtime, dir.path())), 101);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("no_display"), std::string::npos);
}

TEST(RunTest, ABadCommandLineEndsWith101)
{
    fakes::FakeRuntime runtime;
    RunInputs inputs;
    // The option lacks its value, so the run ends at the command line and the inputs that are not
    // set here are not needed.
    inputs.args = {"--data-dir"};
    inputs.runtime = &runtime;
    testing::internal::CaptureStderr();
    EXPECT_EQ(run(std::move(inputs)), 101);
    EXPECT_FALSE(testing::internal::GetCapturedStderr().empty());
}

TEST(RunTest, ASecondStartExitsZeroAndBringsTheMainWindowBack)
{
    TempDir dir;
    fakes::FakeRuntime first;
    fakes::FakeRuntime second;
    int second_exit = -1;
    first.during_loop = [&]
    {
        (void)first.windows[0]->hide();
        testing::internal::CaptureStderr();
        // The shared data directory is what makes this a second start. It exits with 0 despite an
        // unknown option and a stray argument, which must not keep it from handing over.
        second_exit = run(make_inputs(second, dir.path(), {"--unknown", "extra"}));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "a second start ends without a word";
        // This callback occupies the first application's loop, so queued work runs only when
        // drained here. The wait ends after 500 rounds of 10 ms, about five seconds, if the window
        // stays hidden.
        for (int i = 0; i < 500 && !first.windows[0]->is_visible(); ++i)
        {
            std::this_thread::sleep_for(10ms);
            first.drain();
        }
    };

    EXPECT_EQ(run(make_inputs(first, dir.path())), 0);

    EXPECT_EQ(second_exit, 0);
    EXPECT_TRUE(second.journal->snapshot().empty()) << "the hand-over comes before any other work";
    const auto lines = first.journal->snapshot();
    // Only the last three lines matter, as the earlier ones come from starting up and from hiding
    // the window.
    const std::vector<std::string> tail(lines.end() - 3, lines.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"show main", "unminimize main", "focus main"}));
    EXPECT_TRUE(first.windows[0]->is_visible());
}

TEST(RunTest, ClosingAWindowHidesItAndTheApplicationKeepsRunning)
{
    TempDir dir;
    fakes::FakeRuntime runtime;
    // Starts as true, so the check below also fails if the loop callback never ran.
    bool destroyed = true;
    runtime.during_loop = [&] { destroyed = runtime.windows[0]->request_close(); };

    EXPECT_EQ(run(make_inputs(runtime, dir.path())), 0);

    EXPECT_FALSE(destroyed);
    EXPECT_FALSE(runtime.windows[0]->is_visible());
    EXPECT_EQ(runtime.journal->snapshot().back(), "hide main");
}

TEST(RunTest, PagesAreHandedTheTimeZoneOnlyWhenThePlatformNamesOne)
{
    // Picks out the page scripts that mention the time zone global, since the window gets other
    // scripts as well.
    const auto time_zone_scripts = [](const fakes::FakeWindow& window)
    {
        std::vector<std::string> found;
        for (const auto& script : window.setup.scripts)
        {
            if (script.source.find(framework::plugins::time_zone_global_name) != std::string::npos)
            {
                found.push_back(script.source);
            }
        }
        return found;
    };
    // The second value is an empty optional: with no zone named, the page must get no such script
    // at all.
    for (const std::optional<std::string>& zone :
         {std::optional<std::string>("Europe/Berlin"), std::optional<std::string>()})
    {
        // Each case has its own directory and runtime, so neither sees what the other left behind.
        TempDir dir;
        fakes::FakeRuntime runtime;
        auto inputs = make_inputs(runtime, dir.path());
        inputs.facilities.time_zone = zone;
        ASSERT_EQ(run(std::move(inputs)), 0);
        ASSERT_FALSE(runtime.windows.empty());
        const auto scripts = time_zone_scripts(*runtime.windows[0]);
        if (zone)
        {
            // Comparing the whole list also catches a script that was added twice.
            EXPECT_EQ(scripts, std::vector<std::string>{framework::plugins::time_zone_script(*zone)});
        }
        else
        {
            EXPECT_TRUE(scripts.empty());
        }
    }
}

} // namespace
} // namespace lurq::lib
