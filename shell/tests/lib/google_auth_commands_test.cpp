/*
 * Calls the sign-in commands straight from the command table, with no bridge or page between. Each
 * call returns a shared record that the reply callback fills, either before the call returns or
 * later from the sign-in worker. The host claims to have opened a browser, but no answer ever
 * comes from one, so a first login stays pending while the tests send a second login and cancel
 * requests. The calling window's label is passed along, as the answers depend on it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <typeindex>

#include "desktop_auth/desktop_google_auth.hpp"
#include "fakes/fake_runtime.hpp"
#include "framework/app.hpp"
#include "lib/commands/command_table.hpp"

namespace lurq::lib::commands
{
namespace
{

/// One call's answer; a login's arrives on the sign-in worker (the bridge carries it to the event loop).
struct Settled
{
    // Copies the outcome under the lock, because the worker may be writing it while the test
    // looks.
    std::optional<util::result<nlohmann::json>> snapshot()
    {
        std::lock_guard lock(mutex);
        return outcome;
    }
    std::mutex mutex;
    std::optional<util::result<nlohmann::json>> outcome;
    // Would show a call that is answered twice. The test reads it without the lock, and only after
    // the application is destroyed.
    int answers = 0;
};

/// An application whose sign-in is configured and whose browser never answers, so a login stays pending.
struct SignInApp
{
    fakes::FakeRuntime runtime;
    // Shared with the host's callback, which holds its own reference and so does not depend on
    // this struct.
    std::shared_ptr<std::atomic<int>> shown = std::make_shared<std::atomic<int>>(0);
    std::unique_ptr<framework::App> app;

    SignInApp()
    {
        desktop_auth::DesktopAuthHost host{"com.lurq.desktop.overseas", [](const std::string&) { return true; },
                                           [shown = shown] { ++*shown; }, nullptr};
        framework::StateMap states;
        // The state is filed under its type, which is how a command can find it in the
        // application.
        states.emplace(std::type_index(typeid(desktop_auth::DesktopGoogleAuth)),
                       std::make_shared<desktop_auth::DesktopGoogleAuth>(
                           std::move(host), desktop_auth::ClientCredentials{"client-1", "secret"},
                           desktop_auth::default_sign_in_options()));
        app =
            std::make_unique<framework::App>(framework::AppContext{}, runtime, std::move(states),
                                             framework::CommandDispatcher{}, std::vector<framework::WindowEventHook>{});
    }

    std::shared_ptr<Settled> call(std::string_view name, const std::string& window)
    {
        // The callback shares ownership, so a late reply still has a place to go if the caller has
        // dropped the record.
        auto settled = std::make_shared<Settled>();
        const nlohmann::json args = nlohmann::json::object();
        find_app_command(name)(CommandCall{app.get(), args, window},
                               [settled](util::result<nlohmann::json> outcome)
                               {
                                   std::lock_guard lock(settled->mutex);
                                   settled->outcome = std::move(outcome);
                                   ++settled->answers;
                               });
        return settled;
    }

    /// Waits until `settled` has its answer.
    static void settle(Settled& settled)
    {
        // Waits at most 2000 rounds of 5 ms, about ten seconds, so a lost reply fails the test and
        // does not hang it.
        for (int round = 0; round < 2000 && !settled.snapshot(); ++round)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_TRUE(settled.snapshot().has_value()) << "never settled";
    }
};

std::string code_of(Settled& settled)
{
    const auto outcome = settled.snapshot();
    // No answer and a successful answer both give an empty string, so a comparison with an
    // expected code fails for either.
    if (!outcome || outcome->ok())
    {
        return "";
    }
    EXPECT_TRUE(outcome->error().message.empty()) << "sign-in codes cross the bridge bare";
    return outcome->error().code;
}

TEST(GoogleAuthCommands, AnswerStatusByWindow)
{
    SignInApp signed_in;
    // The same application is configured in both cases; only the main window is told so.
    const std::pair<const char*, bool> cases[] = {{"main", true}, {"tray-preview", false}};
    for (const auto& [window, configured] : cases)
    {
        SCOPED_TRACE(window);
        auto status = signed_in.call("desktop_google_auth_status", window);
        ASSERT_TRUE(status->outcome && status->outcome->ok());
        EXPECT_EQ(status->outcome->value(), (nlohmann::json{{"configured", configured}}));
    }
}

TEST(GoogleAuthCommands, AnswerEachLoginOnceAndCancelThePendingOne)
{
    SignInApp signed_in;
    auto first = signed_in.call("desktop_google_login", "main");
    // The first login is still pending, so this one is refused before the call returns.
    auto second = signed_in.call("desktop_google_login", "main");
    EXPECT_EQ(code_of(*second), "busy");

    auto refused = signed_in.call("desktop_google_cancel", "tray-preview");
    EXPECT_EQ(code_of(*refused), "unavailable");
    // A cancel from another window is refused and leaves the pending login as it was.
    EXPECT_FALSE(first->snapshot().has_value());

    auto cancel = signed_in.call("desktop_google_cancel", "main");
    ASSERT_TRUE(cancel->outcome && cancel->outcome->ok());
    EXPECT_EQ(cancel->outcome->value(), nullptr);
    // The cancel itself is answered at once with null, while the login's own answer comes from the
    // worker and has to be waited for.
    SignInApp::settle(*first);
    EXPECT_EQ(code_of(*first), "cancelled");
    // Destroyed before the counts are read, so that an extra answer given during teardown would be
    // counted too.
    signed_in.app.reset();
    EXPECT_EQ(first->answers, 1);
    EXPECT_EQ(second->answers, 1);
    EXPECT_EQ(signed_in.shown->load(), 1);
}

} // namespace
} // namespace lurq::lib::commands
