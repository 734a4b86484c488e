/*
 * Follows a quit chosen in the tray menu up to the exit code left pending in the application. The
 * main page is sent an event with a token, and the exit waits until the page returns that token or
 * two seconds pass on the fake timers. Without a timer to wait on, the exit follows at once.
 */
#include "lib/desktop_alerts_fixture.hpp"
#include "lib/quit_flow.hpp"

namespace lurq::lib
{
namespace
{

using namespace std::chrono_literals;

class QuitFlowTest : public DesktopAlertsTest
{
  protected:
    void SetUp() override { start(); }

    /// Chooses "quit" in the tray menu; answers the token the main page received.
    std::string quit_from_tray()
    {
        m_host->handlers.on_menu("quit");
        const auto events = page_events("main");
        EXPECT_EQ(events.size(), 1u) << events.dump();
        // A function that returns a value cannot use ASSERT, so the empty case is left by hand
        // before the first event is read.
        if (events.empty())
        {
            return {};
        }
        EXPECT_EQ(events[0]["name"], "app://flush-before-quit");
        return events[0]["payload"].value("token", "");
    }
};

TEST_F(QuitFlowTest, EndsWithZeroAsSoonAsThePageConfirmsItsFlush)
{
    const std::string token = quit_from_tray();
    EXPECT_EQ(token.size(), 32u);
    EXPECT_FALSE(app().pending_exit());
    m_host->handlers.on_menu("quit");
    EXPECT_TRUE(page_events("main").empty()) << "a second quit while waiting sends nothing";

    // A wrong token gets a normal reply but ends nothing; a token that is not a string, below,
    // gets an error.
    for (const char* wrong : {"", "00000000000000000000000000000000"})
    {
        ASSERT_TRUE(invoke("flush_before_quit_done", {{"token", wrong}}));
        EXPECT_FALSE(app().pending_exit()) << wrong;
    }
    ASSERT_FALSE(invoke("flush_before_quit_done", {{"token", 7}}));
    m_timers->advance(1900ms);
    EXPECT_FALSE(app().pending_exit());
    ASSERT_TRUE(invoke("flush_before_quit_done", {{"token", token}}));
    EXPECT_EQ(app().pending_exit(), 0);
    // The confirmation also stops the two-second timer.
    EXPECT_EQ(m_timers->running(), 0u);
}

TEST_F(QuitFlowTest, EndsWithZeroAfterTwoSecondsWithoutAnAnswer)
{
    (void)quit_from_tray();
    m_timers->advance(1999ms);
    EXPECT_FALSE(app().pending_exit());
    m_timers->advance(1ms);
    EXPECT_EQ(app().pending_exit(), 0);
}

TEST_F(QuitFlowTest, EndsAtOnceWhenItCannotWait)
{
    m_timers->refuse = true;
    m_host->handlers.on_menu("quit");
    EXPECT_EQ(app().pending_exit(), 0);
}

} // namespace
} // namespace lurq::lib
