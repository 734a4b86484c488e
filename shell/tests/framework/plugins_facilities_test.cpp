/*
 * Drives the opener, notification and window attention plugins the way a page does, with JSON
 * messages sent through a real Bridge, and replaces the system side with recording doubles. A call
 * passes the permission tables first and then the plugin's own checks, so the expected error code
 * tells which of the two refused it. decide_navigation needs no bridge and is tested directly as a
 * table of requests and outcomes.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "fakes/fake_notifier.hpp"
#include "framework/plugins/notifications_plugin.hpp"
#include "framework/plugins/opener_plugin.hpp"
#include "framework/plugins/window_attention_plugin.hpp"

namespace lurq::framework::plugins
{
namespace
{

// Gives each test a fresh bridge with the default permissions. A test constructs its plugin on
// m_bridge and keeps it in a local variable while it makes its calls.
class FacilityTest : public ::testing::Test
{
  protected:
    void SetUp() override { m_bridge->set_permissions(default_permission_tables()); }

    // Sends one command as the given window and returns its reply. It suits only commands that
    // answer before handle_message returns, because the callback writes to a local variable by
    // reference.
    util::result<nlohmann::json> call(const char* window, const char* cmd,
                                      nlohmann::json args = nlohmann::json::object())
    {
        std::optional<util::result<nlohmann::json>> outcome;
        // The message carries the bridge's own invoke key along with the command and its
        // arguments, as a JSON text.
        m_bridge->handle_message(nlohmann::json{{"key", m_bridge->invoke_key()}, {"cmd", cmd}, {"args", args}}.dump(),
                                 window, [&](util::result<nlohmann::json> r) { outcome = r; });
        EXPECT_TRUE(outcome.has_value());
        // EXPECT_TRUE does not stop the test, so a missing reply becomes a "no_reply" error here
        // and the optional is never read while empty.
        return outcome.value_or(util::make_error("no_reply"));
    }

    std::shared_ptr<Bridge> m_bridge = std::make_shared<Bridge>();
};

// Stands in for the system opener: it notes each URL and reports success, so a test can tell what
// would have been opened.
class RecordingLauncher : public UrlLauncher
{
  public:
    util::result<void> open_url(const std::string& url) override
    {
        opened.push_back(url);
        return util::success();
    }
    std::vector<std::string> opened;
};

TEST_F(FacilityTest, OpenerOpensOnlyScopedUrlsFromEitherWindow)
{
    auto launcher = std::make_shared<RecordingLauncher>();
    OpenerPlugin plugin(m_bridge, launcher);
    const struct
    {
        const char* window;
        nlohmann::json url;
        const char* code;
    } cases[] = {
        {"main", "https://example.com/x", nullptr},
        {"tray-preview", "mailto:a@example.com", nullptr},
        {"main", "ms-settings:notifications", "unsupported"},
        {"main", "file:///etc/passwd", "permission_denied"},
        {"main", "https://example.com/a b", "invalid_argument"},
        {"main", "https://example.com/\n", "invalid_argument"},
        {"other", "https://example.com/", "permission_denied"},
        {"main", 3, "permission_denied"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.url.dump());
        auto outcome = call(c.window, "opener:open_url", {{"url", c.url}});
        EXPECT_EQ(outcome.ok(), c.code == nullptr);
        if (!outcome.ok())
        {
            EXPECT_EQ(outcome.error().code, c.code);
        }
    }
    // Two of the eight rows succeed, and only those may have reached the launcher, in call order.
    // This also shows that a refused call has no side effect.
    EXPECT_EQ(launcher->opened, (std::vector<std::string>{"https://example.com/x", "mailto:a@example.com"}));
}

TEST(OpenerNavigation, KeepsEveryFrameOnTheAssetOriginAndOpensOnlyWhatThePersonStarted)
{
    const std::string origin = "lurq-app://localhost";
    using Stage = NavigationStage;
    using Outcome = NavigationOutcome;
    const struct
    {
        const char* url;
        Stage stage;
        bool new_window;
        bool gesture;
        bool form;
        Outcome outcome;
    } cases[] = {
        {"lurq-app://localhost/index.html", Stage::Action, false, false, false, Outcome::Load},
        {"lurq-app://localhost", Stage::Action, false, false, false, Outcome::Load},
        {"lurq-app://localhost/chat/group/1?x=1", Stage::MainFrameResponse, false, false, false, Outcome::Load},
        {"lurq-app://localhost/", Stage::MainFrameCommit, false, false, false, Outcome::Load},
        {"lurq-app://localhostevil/x", Stage::Action, false, false, false, Outcome::Refuse},
        {"lurq-app://localhost/index.html", Stage::Action, true, true, false, Outcome::Refuse},
        // A frame of another origin, or a script sending the page away: no request leaves.
        {"http://127.0.0.1:9/frame.html", Stage::Action, false, false, false, Outcome::Refuse},
        {"https://example.com/", Stage::Action, false, false, false, Outcome::Refuse},
        {"https://example.com/", Stage::Action, true, false, false, Outcome::Refuse},
        {"mailto:a@example.com", Stage::Action, false, false, false, Outcome::Refuse},
        // What the person clicked goes to the system opener, a form never does.
        {"https://example.com/", Stage::Action, false, true, false, Outcome::OpenExternally},
        {"https://example.com/", Stage::Action, true, true, false, Outcome::OpenExternally},
        {"mailto:a@example.com", Stage::Action, false, true, false, Outcome::OpenExternally},
        {"tel:+1555", Stage::Action, false, true, false, Outcome::OpenExternally},
        {"https://example.com/collect", Stage::Action, false, true, true, Outcome::Refuse},
        {"https://example.com/", Stage::MainFrameResponse, false, true, false, Outcome::Refuse},
        {"file:///etc/passwd", Stage::Action, false, true, false, Outcome::Refuse},
        {"javascript:alert(1)", Stage::Action, true, true, false, Outcome::Refuse},
        {"data:text/html,x", Stage::Action, false, true, false, Outcome::Refuse},
        // A frame our page writes itself; as the top page it is caught when it commits.
        {"about:srcdoc", Stage::Action, false, false, false, Outcome::Load},
        {"about:srcdoc", Stage::MainFrameCommit, false, false, false, Outcome::Refuse},
        {"about:blank", Stage::Action, false, false, false, Outcome::Refuse},
        {"about:blank", Stage::MainFrameCommit, false, false, false, Outcome::Refuse},
    };
    for (const auto& c : cases)
    {
        // Fields are set by name because the request has several bools in a row, which are easy to
        // swap in a positional list.
        NavigationRequest request;
        request.url = c.url;
        request.stage = c.stage;
        request.new_window = c.new_window;
        request.user_gesture = c.gesture;
        request.form_submission = c.form;
        EXPECT_EQ(decide_navigation(request, origin), c.outcome)
            << c.url << " stage=" << int(c.stage) << " new_window=" << c.new_window << " gesture=" << c.gesture
            << " form=" << c.form;
    }
}

TEST_F(FacilityTest, NotificationsFollowTheServiceAndFailQuietly)
{
    auto notifier = std::make_shared<fakes::FakeNotifier>();
    NotificationsPlugin plugin(m_bridge, notifier);
    // The order matters: the service is present first and then absent, and it stays absent for the
    // checks after the loop.
    for (bool service : {true, false})
    {
        SCOPED_TRACE(service);
        notifier->service = service;
        EXPECT_EQ(call("main", "notification:is_permission_granted").value(), service);
        // The page gets the words "granted" or "denied" from this command, whereas
        // is_permission_granted answers with a plain bool.
        EXPECT_EQ(call("tray-preview", "notification:request_permission").value(), service ? "granted" : "denied");
        auto sent = call("main", "notification:notify", {{"title", "Lurq"}, {"body", "hi"}});
        EXPECT_TRUE(sent.ok()) << "a missing service never rejects";
    }
    // notify was called twice and succeeded both times, but only the call made while the service
    // was present was delivered.
    ASSERT_EQ(notifier->sent.size(), 1u);
    EXPECT_EQ(notifier->sent[0].title, "Lurq");
    EXPECT_EQ(notifier->sent[0].body, "hi");
    // The service is still off here, so a missing title is reported as an error even when a valid
    // notification would be dropped quietly.
    auto bad = call("main", "notification:notify", {{"body", "no title"}});
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().code, "invalid_argument");
}

// Keeps the window labels it is asked about, so a test can see which window a request was applied
// to.
class RecordingAttention : public AttentionRequester
{
  public:
    util::result<void> request_user_attention(const std::string& label) override
    {
        requested.push_back(label);
        return util::success();
    }
    std::vector<std::string> requested;
};

TEST_F(FacilityTest, WindowChangesApplyToTheCallingWindow)
{
    auto attention = std::make_shared<RecordingAttention>();
    WindowAttentionPlugin plugin(m_bridge, attention);
    ASSERT_TRUE(call("tray-preview", "window:request_user_attention"));
    // The request named no window; the label comes from the window that sent the message.
    EXPECT_EQ(attention->requested, std::vector<std::string>{"tray-preview"});

    const struct
    {
        nlohmann::json count;
        // The count stored after an accepted call; both 0 and null clear it. A non-zero count
        // comes before each of them (3 then 0, 7 then null), so a call that left the old count in
        // place would be noticed. Rejected rows do not look at it.
        std::optional<long long> kept;
        bool ok;
    } cases[] = {
        {3, 3, true},
        {0, std::nullopt, true},
        {7, 7, true},
        {nullptr, std::nullopt, true},
        {-1, std::nullopt, false},
        {"3", std::nullopt, false},
        {2.5, std::nullopt, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.count.dump());
        EXPECT_EQ(call("main", "window:set_badge_count", {{"count", c.count}}).ok(), c.ok);
        if (c.ok)
        {
            EXPECT_EQ(plugin.badge_count("main"), c.kept);
        }
    }
}

} // namespace
} // namespace lurq::framework::plugins
