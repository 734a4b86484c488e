/*
 * Drives the tray preview from end to end through the app's commands and icon events, on fake
 * windows and timers. Commands store a payload and switch the alert on; entering the icon then
 * creates a hidden window, whose page fetches the payload, measures itself and reports ready, and
 * that report places and shows the window. Leaving the icon or the panel starts a 300 ms wait
 * before hiding, which a return cancels. Clicking a row or ignoring everything ends the alert.
 */
#include <algorithm>

#include "lib/desktop_alerts_fixture.hpp"
#include "lib/tray/tray_alert.hpp"
#include "lib/tray/tray_preview.hpp"

namespace lurq::lib
{
namespace
{

using namespace std::chrono_literals;
using Kind = framework::TrayIconEventKind;

// The second row carries a quote and a non-ASCII letter in its id and markup in its preview, so
// comparing payloads also checks that these pass through unchanged.
const nlohmann::json two_rows = {
    {"items",
     {{{"conversationId", "g-1"},
       {"conversationType", "GROUP"},
       {"title", "Reef"},
       {"preview", "hi"},
       {"unreadCount", 2}},
      {{"conversationId", "d-\"2\u00e9"},
       {"conversationType", "DIRECT_AI"},
       {"title", "Private chat with Rira"},
       {"preview", "<b>"},
       {"unreadCount", 100}}}},
    {"overflow", 0},
    {"labels", {{"ignoreAll", "Ignore all"}, {"more", ""}}},
};

class TrayPreviewTest : public DesktopAlertsTest
{
  protected:
    void SetUp() override
    {
        start();
        // One monitor at scale 1.5 with a panel along the bottom.
        m_host->monitor = framework::MonitorInfo{{0, 0, 1280, 696}, 1.5};
    }

    // A failed assertion in here leaves only this helper; the test that called it goes on.
    void alert_with(const nlohmann::json& payload, bool alert = true)
    {
        ASSERT_TRUE(invoke("set_tray_preview", {{"payload", payload}}));
        ASSERT_TRUE(invoke("set_tray_alert", {{"alert", alert}}));
    }

    fakes::FakeWindow* preview() { return window(tray_preview_label); }
};

TEST_F(TrayPreviewTest, PointingDoesNothingWithoutAnAlertOrWithoutItems)
{
    const struct
    {
        const char* name;
        nlohmann::json payload;
        bool alert;
    } cases[] = {
        {"alert off with a payload", two_rows, false},
        {"no payload", nullptr, true},
        {"empty items", {{"items", nlohmann::json::array()}, {"overflow", 0}}, true},
        {"items not a list", {{"items", {{"conversationId", "g"}}}}, true},
        {"payload not an object", "text", true},
    };
    // The rows share one app, so each sets both the payload and the alert, and a window created by
    // one row would fail the later ones too.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        alert_with(c.payload, c.alert);
        hover(Kind::Enter);
        EXPECT_EQ(preview(), nullptr);
    }
}

TEST_F(TrayPreviewTest, AppearsAfterItsPageMeasuredItselfAboveTheIconsRightEdge)
{
    alert_with(two_rows);
    hover(Kind::Enter, {1200, 693, 16, 24, false});
    ASSERT_NE(preview(), nullptr) << "the first qualifying entry creates the window";
    EXPECT_FALSE(preview()->is_visible());
    EXPECT_EQ(invoke("get_tray_preview", {}, "tray-preview").value(), two_rows);

    // Drops the calls that created the window, so only what the page's report causes is compared.
    m_runtime.journal->lines.clear();
    // The right edge is (1200 + 16) * 1.5 = 1824, less 264 * 1.5 = 396 gives 1428; the top is
    // 1039.5 - 180 = 859.5, rounded to 860. Divided by 1.5 these are the 952 and 573 in the
    // journal. The bounds must come before the show, or the window would first appear in the wrong
    // place.
    ASSERT_TRUE(invoke("tray_preview_ready", {{"width", 264}, {"height", 120}}, "tray-preview"));
    // Device (1428, 860) at scale 1.5.
    EXPECT_EQ(journal(), (std::vector<std::string>{"bounds 952,573 264x120 tray-preview", "show tray-preview"}));
    EXPECT_TRUE(preview()->is_visible());
}

TEST_F(TrayPreviewTest, KeepsPageSizesSane)
{
    alert_with(two_rows);
    hover(Kind::Enter);
    ASSERT_TRUE(invoke("tray_preview_ready", {{"width", 280.5}, {"height", 1e9}}, "tray-preview"));
    // 280.5 is within the limits and rounds to 281, while 1e9 is cut to 1024.
    EXPECT_EQ(preview()->width, 281);
    EXPECT_EQ(preview()->height, 1024);
}

TEST_F(TrayPreviewTest, AHoverThatLeftBeforeThePageLoadedShowsNothing)
{
    alert_with(two_rows);
    hover(Kind::Enter);
    hover(Kind::Leave);
    // The wait runs out before the page reports, so the late report finds the pointer gone and
    // must not show the window.
    m_timers->advance(300ms);
    ASSERT_TRUE(invoke("tray_preview_ready", {{"width", 264}, {"height", 120}}, "tray-preview"));
    EXPECT_FALSE(preview()->is_visible());
    const auto calls = journal();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "show tray-preview"), 0);
}

TEST_F(TrayPreviewTest, StaysWhileThePointerComesBackWithin300Ms)
{
    alert_with(two_rows);
    hover(Kind::Enter);
    ASSERT_TRUE(invoke("tray_preview_ready", {{"width", 264}, {"height", 120}}, "tray-preview"));

    hover(Kind::Leave);
    m_timers->advance(200ms);
    hover(Kind::Enter); // back on the icon
    // This is 400 ms after leaving, past the end of the first wait, so the return must have
    // cancelled it.
    m_timers->advance(200ms);
    EXPECT_TRUE(preview()->is_visible()) << "leaving and re-entering the icon keeps it";

    hover(Kind::Leave);
    m_timers->advance(100ms);
    ASSERT_TRUE(invoke("tray_preview_mouse", {{"inside", true}}, "tray-preview"));
    m_timers->advance(1s);
    EXPECT_TRUE(preview()->is_visible()) << "moving into the panel keeps it";

    ASSERT_TRUE(invoke("tray_preview_mouse", {{"inside", false}}, "tray-preview"));
    m_timers->advance(299ms);
    EXPECT_TRUE(preview()->is_visible());
    m_timers->advance(1ms);
    EXPECT_FALSE(preview()->is_visible()) << "leaving the panel hides it 300 ms later";
}

TEST_F(TrayPreviewTest, ALaterEntrySendsTheStoredPayloadToThePage)
{
    alert_with(two_rows);
    hover(Kind::Enter);
    hover(Kind::Leave);
    m_timers->advance(300ms);
    (void)page_events(tray_preview_label);

    nlohmann::json changed = two_rows;
    changed["overflow"] = 3;
    ASSERT_TRUE(invoke("set_tray_preview", {{"payload", changed}}));
    EXPECT_TRUE(page_events(tray_preview_label).empty()) << "a new payload waits for the next entry";
    // The page already exists at this entry, so the new payload is sent to it as an event.
    hover(Kind::Enter);
    EXPECT_EQ(page_events(tray_preview_label),
              nlohmann::json::array({{{"name", "tray-preview-data"}, {"payload", changed}}}));
}

TEST_F(TrayPreviewTest, ARowClickHidesStopsTheBlinkShowsMainAndNamesTheConversation)
{
    alert_with(two_rows);
    hover(Kind::Enter);
    ASSERT_TRUE(invoke("tray_preview_ready", {{"width", 264}, {"height", 120}}, "tray-preview"));
    (void)page_events("main");

    // The id with the quote and the accented letter must reach the main page unchanged.
    const std::string id = two_rows["items"][1]["conversationId"];
    ASSERT_TRUE(
        invoke("tray_preview_open", {{"conversationId", id}, {"conversationType", "DIRECT_AI"}}, "tray-preview"));
    EXPECT_FALSE(preview()->is_visible());
    EXPECT_FALSE(app().try_state<TrayAlertState>()->alerting());
    EXPECT_TRUE(window("main")->is_visible());
    EXPECT_EQ(page_events("main"),
              nlohmann::json::array({{{"name", "tray://open-conversation"},
                                      {"payload", {{"conversationId", id}, {"conversationType", "DIRECT_AI"}}}}}));
    // At one change per 500 ms a blink still running would add four pictures in these 2 s.
    const std::size_t icons = m_host->icon->shown.size();
    m_timers->advance(2s);
    EXPECT_EQ(m_host->icon->shown.size(), icons) << "the blinking stopped";
}

TEST_F(TrayPreviewTest, IgnoreAllHidesAndStopsTheBlinkButKeepsThePayload)
{
    alert_with(two_rows);
    hover(Kind::Enter);
    ASSERT_TRUE(invoke("tray_preview_ready", {{"width", 264}, {"height", 120}}, "tray-preview"));
    ASSERT_TRUE(invoke("tray_preview_ignore", {}, "tray-preview"));
    EXPECT_FALSE(preview()->is_visible());
    EXPECT_FALSE(app().try_state<TrayAlertState>()->alerting());
    EXPECT_EQ(invoke("get_tray_preview", {}).value(), two_rows);
    EXPECT_TRUE(page_events("main").empty());
}

TEST_F(TrayPreviewTest, WithoutAWindowIconTheTrayWorksButNeverAlerts)
{
    // SetUp has already started an app with an icon, so that app and its windows are dropped
    // before a second one starts without it.
    m_polls.clear();
    m_received.clear();
    m_app.reset();
    m_runtime.windows.clear();
    start(false);
    EXPECT_EQ(app().try_state<TrayAlertState>(), nullptr);
    // Both commands still succeed when there is no alert state, since the helper asserts on each.
    alert_with(two_rows);
    hover(Kind::Enter);
    EXPECT_EQ(preview(), nullptr);
    m_host->handlers.on_icon({Kind::LeftClick, {}});
    EXPECT_EQ(journal().back(), "focus main");
}

} // namespace
} // namespace lurq::lib
