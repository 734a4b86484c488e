/*
 * Pins down two window rules on a fake runtime that journals calls: asking for the main window
 * shows, unminimises and focuses it in that order, and a close request hides the window and is
 * refused. Both must hold when the window's own calls fail. Without a main window the first does
 * nothing.
 */
#include <gtest/gtest.h>

#include "fakes/fake_runtime.hpp"
#include "framework/app.hpp"
#include "lib/window_policy.hpp"

namespace lurq::lib
{
namespace
{

framework::WindowConfig window(const char* label, bool visible)
{
    framework::WindowConfig config;
    config.label = label;
    config.page = "index.html";
    config.visible = visible;
    return config;
}

struct ShowCase
{
    const char* name;
    const char* label;
    bool visible;
    bool failing;
    std::vector<std::string> calls;
};

// GoogleTest finds this by argument-dependent lookup and prints the name on a failure; otherwise
// it would dump the struct's bytes.
void PrintTo(const ShowCase& value, std::ostream* out)
{
    *out << value.name;
}

class ShowMainWindowTest : public testing::TestWithParam<ShowCase>
{
};

TEST_P(ShowMainWindowTest, ShowsUnminimisesAndFocusesIgnoringFailures)
{
    const auto& test = GetParam();
    fakes::FakeRuntime runtime;
    framework::App app({}, runtime, {}, {}, {});
    auto created = app.create_window(window(test.label, test.visible));
    ASSERT_TRUE(created.ok());
    // Set only after creation, which is asserted to succeed. Clearing the journal below likewise
    // leaves just the calls under test.
    runtime.windows[0]->failing = test.failing;
    runtime.windows[0]->minimized = true;
    runtime.journal->lines.clear();

    show_main_window(app);

    EXPECT_EQ(runtime.journal->snapshot(), test.calls);
    // The std::string is needed because two char pointers would compare as addresses. A failing
    // window journals the calls but is not expected to change its state.
    if (!test.failing && test.label == std::string("main"))
    {
        EXPECT_TRUE(runtime.windows[0]->is_visible());
        EXPECT_FALSE(runtime.windows[0]->minimized);
    }
}

// The row names become part of the test names, which may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShowMainWindowTest,
    testing::Values(ShowCase{"hidden", "main", false, false, {"show main", "unminimize main", "focus main"}},
                    ShowCase{"visible", "main", true, false, {"show main", "unminimize main", "focus main"}},
                    ShowCase{"failing", "main", true, true, {"show main", "unminimize main", "focus main"}},
                    ShowCase{"no_main_window", "tray-preview", false, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WindowPolicyTest, EveryWindowHidesInsteadOfClosing)
{
    for (const char* label : {"main", "tray-preview"})
    {
        fakes::FakeRuntime runtime;
        framework::App app({}, runtime, {}, {}, {on_window_event});
        ASSERT_TRUE(app.create_window(window(label, true)).ok());

        EXPECT_FALSE(runtime.windows[0]->request_close()) << label;
        EXPECT_FALSE(runtime.windows[0]->is_visible()) << label;
        // The hidden window stays registered, so it can still be found and shown again.
        EXPECT_NE(app.get_window(label), nullptr);
    }
}

TEST(WindowPolicyTest, AFailingHideStillRefusesTheClose)
{
    fakes::FakeRuntime runtime;
    framework::App app({}, runtime, {}, {}, {on_window_event});
    ASSERT_TRUE(app.create_window(window("main", true)).ok());
    runtime.windows[0]->failing = true;
    EXPECT_FALSE(runtime.windows[0]->request_close());
}

} // namespace
} // namespace lurq::lib
