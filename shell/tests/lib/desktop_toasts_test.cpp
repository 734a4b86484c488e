/*
 * Follows a desktop toast from the command that asks for it to a click on it. The command is
 * invoked as the main page, the fake notifier records the text and gives an id, and the test fires
 * the notifier's activated or closed event with that id. The effect shows in the journal, as the
 * main window coming back, and in the events the main page receives. One test takes the service
 * away and reads the log instead.
 */
#include <sstream>

#include <spdlog/sinks/ostream_sink.h>

#include "framework/logging.hpp"
#include "lib/desktop_alerts_fixture.hpp"
#include "lib/toasts/desktop_toasts.hpp"

namespace lurq::lib
{
namespace
{

class DesktopToastsTest : public DesktopAlertsTest
{
  protected:
    void SetUp() override
    {
        start();
        window("main")->hide().ok();
        (void)page_events("main");
        // Cleared last, so that no line from hiding the window is left; the page_events call
        // before it starts the page listening and discards earlier events.
        m_runtime.journal->lines.clear();
    }

    // The command replies with null even when the toast could not be shown, as the test without a
    // service relies on.
    void toast(nlohmann::json args) { ASSERT_EQ(invoke("show_desktop_toast", args).value(), nullptr); }
};

TEST_F(DesktopToastsTest, AClickOpensTheMainWindowAndItsConversationWhenBothAreNamed)
{
    const struct
    {
        const char* name;
        nlohmann::json args;
        // Needs both the id and the type; with one missing or null, a click still brings the
        // window back but sends no event.
        bool opens_conversation;
    } cases[] = {
        {"both",
         {{"title", "Reef"}, {"body", "a <b>"}, {"conversationId", "g-1"}, {"conversationType", "GROUP"}},
         true},
        {"nulls", {{"title", ""}, {"body", ""}, {"conversationId", nullptr}, {"conversationType", nullptr}}, false},
        {"id only", {{"title", "t"}, {"body", "b"}, {"conversationId", "g-1"}}, false},
        {"type only", {{"title", "t"}, {"body", "b"}, {"conversationType", "GROUP"}}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        toast(c.args);
        ASSERT_EQ(m_notifier->sent.back().title, c.args["title"]);
        ASSERT_EQ(m_notifier->sent.back().body, c.args["body"]) << "escaping is the service's business";
        window("main")->hide().ok();
        m_runtime.journal->lines.clear();

        m_notifier->events.activated(m_notifier->last_id);
        EXPECT_EQ(journal(), (std::vector<std::string>{"show main", "unminimize main", "focus main"}));
        const auto events = page_events("main");
        if (c.opens_conversation)
        {
            EXPECT_EQ(events, nlohmann::json::array(
                                  {{{"name", "tray://open-conversation"},
                                    {"payload", {{"conversationId", "g-1"}, {"conversationType", "GROUP"}}}}}));
        }
        else
        {
            EXPECT_TRUE(events.empty()) << events.dump();
        }
    }
}

TEST_F(DesktopToastsTest, ForgetsClosedToastsOthersIdsAndTheOldestBeyondTheLimit)
{
    toast({{"title", "t"}, {"body", "b"}, {"conversationId", "g-1"}, {"conversationType", "GROUP"}});
    const std::uint32_t closed = m_notifier->last_id;
    // A closed toast loses its route, so a late click on it does nothing, just like an id that was
    // never given out.
    m_notifier->events.closed(closed);
    m_notifier->events.activated(closed);
    m_notifier->events.activated(9999);
    EXPECT_EQ(journal(), std::vector<std::string>{});

    // The bound is inclusive: conversations 0 to max_routes make one toast more than is kept,
    // which pushes out number 0.
    for (std::size_t i = 0; i <= DesktopToasts::max_routes; ++i)
    {
        toast({{"title", "t"}, {"body", "b"}, {"conversationId", std::to_string(i)}, {"conversationType", "GROUP"}});
    }
    EXPECT_EQ(app().try_state<DesktopToasts>()->tracked(), DesktopToasts::max_routes);
    // The fake's ids count up by one, so the first toast of the loop has the id after the closed
    // one.
    m_notifier->events.activated(closed + 1); // the oldest, dropped
    EXPECT_EQ(journal(), std::vector<std::string>{});
    m_notifier->events.activated(m_notifier->last_id);
    EXPECT_EQ(page_events("main")[0]["payload"]["conversationId"], std::to_string(DesktopToasts::max_routes));
}

TEST_F(DesktopToastsTest, WithoutAServiceAnswersNullAndLogsOneWarningWithoutTheText)
{
    std::ostringstream logged;
    auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(logged);
    // The sink writes to a local stream, so it must be off the shared logger before this test
    // ends.
    framework::app_log()->sinks().push_back(sink);
    m_notifier->service = false;
    toast({{"title", "Secret title"}, {"body", "secret body"}, {"conversationId", "g"}, {"conversationType", "GROUP"}});
    framework::app_log()->sinks().pop_back();

    const std::string text = logged.str();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    EXPECT_NE(text.find("[warning] desktop toast show failed: unavailable"), std::string::npos) << text;
    // Leaving out the first letter lets one search catch both "Secret title" and "secret body".
    EXPECT_EQ(text.find("ecret"), std::string::npos) << text;
    EXPECT_EQ(app().try_state<DesktopToasts>()->tracked(), 0u);
}

} // namespace
} // namespace lurq::lib
