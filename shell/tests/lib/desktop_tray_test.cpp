/*
 * Checks the tray icon that the setup hook makes and what its events lead to. The menu labels are
 * tested as a plain function of the application identifier. The other tests run the setup hook,
 * then feed clicks and menu ids to the handlers held by the fake host, or hand a close request
 * straight to on_window_event, and compare the journal.
 */
#include "lib/desktop_alerts_fixture.hpp"
#include "lib/quit_flow.hpp"
#include "lib/toasts/desktop_toasts.hpp"
#include "lib/tray/desktop_tray.hpp"
#include "lib/tray/tray_alert.hpp"
#include "lib/tray/tray_preview.hpp"
#include "lib/window_policy.hpp"

namespace lurq::lib
{
namespace
{

using Kind = framework::TrayIconEventKind;

TEST(TrayMenuItems, AreLabelledByTheIdentifier)
{
    // The cases fit a case-sensitive search for "overseas" anywhere in the identifier: the bare
    // word gives English labels, while "Overseas" with a capital gives the Chinese ones.
    const struct
    {
        const char* identifier;
        const char* open;
        const char* quit;
    } cases[] = {
        {"com.mareltrove.overseas.lurq.desktop", "Open Lurq", "Quit"},
        {"com.mareltrove.lurq.desktop", "打开 Lurq", "退出"},
        {"overseas", "Open Lurq", "Quit"},
        {"com.mareltrove.Overseas.lurq", "打开 Lurq", "退出"},
    };
    for (const auto& c : cases)
    {
        const auto items = tray_menu_items(c.identifier);
        ASSERT_EQ(items.size(), 2u);
        // The ids stay the same in both languages, because the menu handler is called with the id
        // and not with the label.
        EXPECT_EQ(items[0].id, "open");
        EXPECT_EQ(items[0].label, c.open) << c.identifier;
        EXPECT_EQ(items[1].id, "quit");
        EXPECT_EQ(items[1].label, c.quit) << c.identifier;
    }
}

class DesktopTrayTest : public DesktopAlertsTest
{
};

TEST_F(DesktopTrayTest, SetupMakesTheIconWithItsMenuAndEveryState)
{
    start();
    EXPECT_EQ(m_host->config.id, "main-tray");
    EXPECT_EQ(m_host->config.tooltip, "Lurq");
    ASSERT_EQ(m_host->config.menu.size(), 2u);
    EXPECT_EQ(m_host->config.menu[1].label, "Quit");
    ASSERT_EQ(m_host->icon->shown.size(), 1u) << "the rounded normal icon";
    EXPECT_EQ(m_host->icon->shown[0][3], '\0') << "its corner is cut";
    // Pixels take four bytes with alpha last, 32 to a row. Row 16, column 16 is pixel 528, so its
    // alpha is byte 2115; byte 3 above is the alpha of the top left pixel.
    EXPECT_EQ(m_host->icon->shown[0][(16 * 32 + 16) * 4 + 3], '\xff');
    EXPECT_NE(app().try_state<DesktopTray>(), nullptr);
    EXPECT_NE(app().try_state<TrayAlertState>(), nullptr);
    EXPECT_NE(app().try_state<TrayPreviewState>(), nullptr);
    EXPECT_NE(app().try_state<DesktopToasts>(), nullptr);
    EXPECT_NE(app().try_state<QuitFlow>(), nullptr);
}

TEST_F(DesktopTrayTest, ATrayThatCannotBeMadeEndsTheSetup)
{
    // Has to be set before the setup hook runs. This test builds its own application to see the
    // hook's error, which start would turn into a failed assertion.
    m_host->fail = true;
    auto context = build_app_context(nullptr);
    framework::App app(std::move(context.value()), m_runtime, {}, {}, {});
    auto setup = make_setup_app(m_log_dir, {m_host, m_timers, m_notifier});
    auto outcome = setup(app);
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.error().code, "tray_failed");
}

TEST_F(DesktopTrayTest, OpensTheMainWindowByLeftClickOrOpenButNeverByOtherEvents)
{
    start();
    window("main")->hide().ok();
    m_runtime.journal->lines.clear();
    // An unknown menu id and the pointer leaving the icon must both leave the window alone.
    m_host->handlers.on_menu("unknown");
    m_host->handlers.on_icon({Kind::Leave, {}});
    EXPECT_EQ(journal(), std::vector<std::string>{});
    m_host->handlers.on_icon({Kind::LeftClick, {}});
    m_host->handlers.on_menu("open");
    EXPECT_EQ(journal(), (std::vector<std::string>{"show main", "unminimize main", "focus main", "show main",
                                                   "unminimize main", "focus main"}));
}

TEST_F(DesktopTrayTest, CloseHidesWhileTheTrayHoldsTheIconAndMinimisesOtherwise)
{
    start();
    // The docked state is read at each close request, so one running application can go through
    // both cases. The close is prevented either way; only the way the window leaves the screen
    // differs.
    for (bool docked : {true, false})
    {
        SCOPED_TRACE(docked);
        m_host->icon->is_docked = docked;
        m_runtime.journal->lines.clear();
        framework::WindowEvent event(framework::WindowEventKind::CloseRequested);
        on_window_event(app(), *window("main"), event);
        EXPECT_TRUE(event.close_prevented());
        EXPECT_EQ(journal(), std::vector<std::string>{docked ? "hide main" : "iconify main"});
    }
}

} // namespace
} // namespace lurq::lib
