/*
 * Starts the application's context, bridge plugin, main window and setup hook on fakes, so that a
 * test can play the tray, the clock, the notification service or the page and then read what
 * followed. Input goes in through the fakes' handlers or through invoke, which speaks the bridge's
 * message format. Results come back through the runtime's journal, the fake notifier and
 * page_events. Queued work runs when the runtime is drained, which invoke and page_events do
 * themselves. app() dereferences an optional, so a test that uses it calls start first.
 */
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "fakes/fake_notifier.hpp"
#include "fakes/fake_runtime.hpp"
#include "fakes/fake_timers.hpp"
#include "fakes/fake_tray.hpp"
#include "framework/app.hpp"
#include "framework/bridge_plugin.hpp"
#include "framework/bridge_script.hpp"
#include "lib/app_context.hpp"
#include "lib/commands/dispatch_app_command.hpp"
#include "lib/setup.hpp"

namespace lurq::lib
{

/// A running application over the fake runtime with the real bridge, the setup hook's tray, preview, toast and
/// quit states on a fake tray host, fake timers and a fake notifier, and the main window.
class DesktopAlertsTest : public ::testing::Test
{
  protected:
    // A failed ASSERT returns from this function only: the test is marked as failed, but the
    // caller goes on.
    void start(bool with_window_icon = true)
    {
        auto context = build_app_context(nullptr);
        ASSERT_TRUE(context);
        if (!with_window_icon)
        {
            context->default_window_icon = {};
        }
        m_app.emplace(std::move(context.value()), m_runtime, framework::StateMap{}, dispatch_app_command,
                      std::vector<framework::WindowEventHook>{});
        // The plugin is in place before the window is created, because page_events later looks up
        // the events handler in that window's setup.
        auto plugin = std::make_unique<framework::BridgePlugin>(m_bridge);
        ASSERT_TRUE(plugin->initialize(*m_app));
        m_app->add_plugin(std::move(plugin));
        ASSERT_TRUE(m_app->create_window(m_app->context().windows.at(0)));
        auto setup = make_setup_app(m_log_dir, {m_host, m_timers, m_notifier});
        ASSERT_TRUE(setup(*m_app));
        // Drops the lines written by starting up, so a test's journal begins with its own actions.
        m_runtime.journal->lines.clear();
    }

    void TearDown() override
    {
        // The polls go first: once they are released, an answer given while the application is
        // torn down finds no next request to send.
        m_polls.clear();
        m_app.reset();
        std::filesystem::remove_all(m_log_dir);
    }

    framework::App& app() { return *m_app; }

    // The runtime keeps the window; the answer is null when no window has that label.
    fakes::FakeWindow* window(std::string_view label)
    {
        for (auto* window : m_runtime.windows)
        {
            if (window->label() == label)
            {
                return window;
            }
        }
        return nullptr;
    }

    /// Calls an application command as the page of `window` would; answers the reply.
    util::result<nlohmann::json> invoke(const std::string& command, nlohmann::json args,
                                        const std::string& from = "main")
    {
        // A test may pass {} for a command without arguments, which makes a JSON null; the command
        // gets an object instead.
        if (args.is_null())
        {
            args = nlohmann::json::object();
        }
        // The reply has to arrive during handle_message or the drain, as the callback writes to
        // this local. Without one the result is the error no_reply.
        std::optional<util::result<nlohmann::json>> outcome;
        m_bridge->handle_message(
            nlohmann::json{{"key", m_bridge->invoke_key()}, {"cmd", command}, {"args", args}}.dump(), from,
            [&](util::result<nlohmann::json> r) { outcome = r; });
        m_runtime.drain();
        return outcome.value_or(util::make_error("no_reply"));
    }

    /// The events the page of `label` received since the last call, as {name, payload} objects. The page
    /// listens from the first call on, as a loaded page does; events sent before that were kept for it.
    nlohmann::json page_events(std::string_view label)
    {
        auto* target = window(label);
        if (target == nullptr)
        {
            return nlohmann::json::array();
        }
        // The lookup adds a null pointer for a new label, and that null marks a page that is not
        // listening yet.
        auto& received = m_received[std::string(label)];
        if (!received)
        {
            received = std::make_shared<nlohmann::json>(nlohmann::json::array());
            auto handler = target->setup.message_handlers.at(std::string(framework::events_handler_name));
            const std::string request =
                nlohmann::json{{"key", m_bridge->invoke_key()}, {"document", "test-page"}}.dump();
            // Like the bridge script: every answered request is followed by the next one.
            auto poll = std::make_shared<std::function<void()>>();
            *poll = [handler, request, received, poll_ref = std::weak_ptr(poll), name = std::string(label)]
            {
                handler(name, request,
                        [received, poll_ref](util::result<std::string> batch)
                        {
                            // A failed batch counts as an empty one, so it adds no event and
                            // polling goes on.
                            for (auto& event : nlohmann::json::parse(batch ? batch.value() : "[]"))
                            {
                                received->push_back(std::move(event));
                            }
                            // The function refers to itself weakly, since a strong reference would
                            // keep it alive for ever.
                            if (auto next = poll_ref.lock())
                            {
                                (*next)();
                            }
                        });
            };
            // This is the owning reference; without it the weak one would expire at the end of
            // this block and polling would stop.
            m_polls.push_back(poll);
            (*poll)();
        }
        m_runtime.drain();
        // Empties the array in place, because the poll's callback holds the same shared object and
        // goes on filling it.
        nlohmann::json events = std::move(*received);
        *received = nlohmann::json::array();
        return events;
    }

    void hover(framework::TrayIconEventKind kind, framework::TrayRect rect = {1500, 976, 24, 24, false})
    {
        m_host->handlers.on_icon(framework::TrayIconEvent{kind, rect});
    }

    std::vector<std::string> journal() { return m_runtime.journal->snapshot(); }

    // The process id keeps test processes that run side by side out of each other's directory.
    std::filesystem::path m_log_dir =
        std::filesystem::temp_directory_path() / ("lurq-alerts-" + std::to_string(::getpid()));
    fakes::FakeRuntime m_runtime;
    std::shared_ptr<framework::Bridge> m_bridge = std::make_shared<framework::Bridge>();
    std::shared_ptr<fakes::FakeTrayHost> m_host = std::make_shared<fakes::FakeTrayHost>();
    std::shared_ptr<fakes::FakeTimers> m_timers = std::make_shared<fakes::FakeTimers>();
    std::shared_ptr<fakes::FakeNotifier> m_notifier = std::make_shared<fakes::FakeNotifier>();
    // Declared after the fakes it is built on, so it is destroyed before them.
    std::optional<framework::App> m_app;
    std::map<std::string, std::shared_ptr<nlohmann::json>> m_received;
    std::vector<std::shared_ptr<std::function<void()>>> m_polls;
};

} // namespace lurq::lib
