#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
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

struct Settled
{
    std::optional<util::result<nlohmann::json>> outcome;
    std::thread::id thread;
};

/// An application whose sign-in is configured and whose browser never answers, so a login stays pending.
struct SignInApp
{
    fakes::FakeRuntime runtime;
    std::shared_ptr<std::atomic<int>> shown = std::make_shared<std::atomic<int>>(0);
    std::unique_ptr<framework::App> app;

    SignInApp()
    {
        desktop_auth::DesktopAuthHost host{"com.lurq.desktop.overseas", [](const std::string&) { return true; },
                                           [shown = shown] { ++*shown; }, nullptr};
        framework::StateMap states;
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
        auto settled = std::make_shared<Settled>();
        const nlohmann::json args = nlohmann::json::object();
        find_app_command(name)(CommandCall{app.get(), args, window},
                               [settled](util::result<nlohmann::json> outcome)
                               {
                                   settled->outcome = std::move(outcome);
                                   settled->thread = std::this_thread::get_id();
                               });
        return settled;
    }

    /// Runs the event loop's queue until `settled` has its outcome (the worker posts it there).
    void settle(const Settled& settled)
    {
        for (int round = 0; round < 2000 && !settled.outcome; ++round)
        {
            runtime.drain();
            if (!settled.outcome)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
        ASSERT_TRUE(settled.outcome.has_value()) << "never settled";
    }
};

std::string code_of(const Settled& settled)
{
    if (!settled.outcome || settled.outcome->ok())
    {
        return "";
    }
    EXPECT_TRUE(settled.outcome->error().message.empty()) << "sign-in codes cross the bridge bare";
    return settled.outcome->error().code;
}

TEST(GoogleAuthCommands, AnswerStatusByWindow)
{
    SignInApp signed_in;
    const std::pair<const char*, bool> cases[] = {{"main", true}, {"tray-preview", false}};
    for (const auto& [window, configured] : cases)
    {
        SCOPED_TRACE(window);
        auto status = signed_in.call("desktop_google_auth_status", window);
        ASSERT_TRUE(status->outcome && status->outcome->ok());
        EXPECT_EQ(status->outcome->value(), (nlohmann::json{{"configured", configured}}));
    }
}

TEST(GoogleAuthCommands, SettleLoginsOnTheEventLoopAndCancelThePendingOne)
{
    SignInApp signed_in;
    auto first = signed_in.call("desktop_google_login", "main");
    auto second = signed_in.call("desktop_google_login", "main");
    EXPECT_FALSE(second->outcome.has_value()) << "settled before the event loop ran";
    signed_in.settle(*second);
    EXPECT_EQ(code_of(*second), "busy");

    auto refused = signed_in.call("desktop_google_cancel", "tray-preview");
    EXPECT_EQ(code_of(*refused), "unavailable");
    EXPECT_FALSE(first->outcome.has_value());

    auto cancel = signed_in.call("desktop_google_cancel", "main");
    ASSERT_TRUE(cancel->outcome && cancel->outcome->ok());
    EXPECT_EQ(cancel->outcome->value(), nullptr);
    signed_in.settle(*first);
    EXPECT_EQ(code_of(*first), "cancelled");
    EXPECT_EQ(first->thread, std::this_thread::get_id());
    EXPECT_EQ(signed_in.shown->load(), 1);
}

} // namespace
} // namespace lurq::lib::commands
