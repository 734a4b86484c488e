/*
 * Checks the blinking of the tray icon with fake timers and a fake icon that records the pictures
 * it is given. Each test switches the alert on or off, moves the fake clock and reads the record
 * as a string of letters. The first blank picture must come at once and the later changes 500 ms
 * apart, with one timer running however often the alert is requested.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/fake_timers.hpp"
#include "fakes/fake_tray.hpp"
#include "lib/tray/tray_alert.hpp"

namespace lurq::lib
{
namespace
{

using namespace std::chrono_literals;

class TrayAlertTest : public ::testing::Test
{
  protected:
    TrayAlertTest() : m_alert(m_icon, make(255), blank_tray_icon(2, 2), m_timers) {}

    static TrayIconPixels make(char alpha) { return TrayIconPixels{2, 2, std::string(16, alpha)}; }

    /// The icons shown so far as "N" (normal) and "B" (blank).
    std::string shown() const
    {
        std::string phases;
        for (const auto& rgba : m_icon.shown)
        {
            // The blank icon has alpha 1 in its pixels and the normal one 255, so the first
            // pixel's alpha tells them apart.
            phases += rgba[3] == '\x01' ? 'B' : 'N';
        }
        return phases;
    }

    // The alert comes last because members are built in this order and its constructor takes both
    // fakes.
    fakes::FakeTrayIcon m_icon;
    std::shared_ptr<fakes::FakeTimers> m_timers = std::make_shared<fakes::FakeTimers>();
    TrayAlertState m_alert;
};

TEST_F(TrayAlertTest, TenRequestsGiveOneChangeEvery500Ms)
{
    for (int i = 0; i < 10; ++i)
    {
        m_alert.set_alert(true);
    }
    EXPECT_EQ(shown(), "B");
    EXPECT_EQ(m_timers->running(), 1u);
    m_timers->advance(499ms);
    EXPECT_EQ(shown(), "B");
    m_timers->advance(1ms);
    EXPECT_EQ(shown(), "BN");
    m_timers->advance(1500ms);
    EXPECT_EQ(shown(), "BNBNB");
    EXPECT_TRUE(m_alert.alerting());
}

TEST_F(TrayAlertTest, OffShowsTheNormalIconAtOnceAndLeavesNoTimer)
{
    m_alert.set_alert(true);
    m_timers->advance(1200ms); // in the middle of the second blank phase
    EXPECT_EQ(shown(), "BNB");
    m_alert.set_alert(false);
    EXPECT_EQ(shown(), "BNBN");
    EXPECT_EQ(m_timers->running(), 0u);
    m_timers->advance(5s);
    EXPECT_EQ(shown(), "BNBN");
    EXPECT_FALSE(m_alert.alerting());
}

TEST_F(TrayAlertTest, OffThenOnWithinOnePeriodKeepsOneLoop)
{
    m_alert.set_alert(true);
    m_timers->advance(100ms);
    m_alert.set_alert(false);
    m_timers->advance(100ms);
    m_alert.set_alert(true);
    EXPECT_EQ(m_timers->running(), 1u);
    // Three pictures so far: blank, normal from switching off, blank again. The next 2000 ms add
    // four.
    const std::size_t before = m_icon.shown.size();
    m_timers->advance(2000ms);
    EXPECT_EQ(m_icon.shown.size() - before, 4u) << "one change per 500 ms: " << shown();
    EXPECT_EQ(shown(), "BNBNBNB");
}

TEST_F(TrayAlertTest, ATimerThatCannotStartIsSurvived)
{
    m_timers->refuse = true;
    m_alert.set_alert(true);
    EXPECT_TRUE(m_alert.alerting()) << "the preview still opens while the alert is on";
    // The blank picture is taken back when no timer can run, as nothing would end that phase
    // later.
    EXPECT_EQ(shown(), "BN");
    m_timers->refuse = false;
    m_alert.set_alert(false);
    m_alert.set_alert(true);
    EXPECT_EQ(m_timers->running(), 1u);
}

} // namespace
} // namespace lurq::lib
