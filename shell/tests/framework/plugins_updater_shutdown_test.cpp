/*
 * Runs a whole app on a fake runtime with the bridge and updater plugins, and lets the event loop
 * end while an update check is still inside the HTTP client. The loop body sends two commands
 * through the window's message handler and returns once the transfer has begun. Replies gather in
 * a shared vector, which must be empty when run returns and hold both answers after a later drain,
 * in the order the commands were sent.
 */
#include <condition_variable>
#include <mutex>

#include <gtest/gtest.h>

#include "fakes/fake_runtime.hpp"
#include "framework/app_builder.hpp"
#include "framework/bridge_plugin.hpp"
#include "framework/bridge_script.hpp"
#include "framework/plugins/updater_plugin.hpp"

namespace lurq::framework::plugins
{
namespace
{

/// A transfer that stays in flight until the application is ending and then answers anyway, as a server that
/// takes its time would: the answer must still find every object it reaches alive (the ASan suite runs this).
class LateHttp : public HttpClient
{
  public:
    util::result<std::string> get(const std::string& url, std::size_t, std::stop_token stop) override
    {
        std::unique_lock lock(m_mutex);
        ++m_started;
        m_changed.notify_all();
        // The predicate is constantly false, so only a stop request on the token ends this wait.
        // Waiting releases m_mutex, which lets wait_until_started take it and see the new count.
        std::condition_variable_any().wait(lock, stop, [] { return false; });
        // Once stopped, the feed URL still yields a complete release while another URL yields an
        // error, so a check can succeed late but a package transfer can't.
        if (url.find("latest.json") == std::string::npos)
        {
            return util::make_error("cancelled", "the transfer was stopped");
        }
        return std::string(R"({"version":"1.12.0","platforms":{"linux-x86_64":{"url":"https://u.test/p",)"
                           R"("signature":"s"}}})");
    }

    void wait_until_started()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_started > 0; });
    }

  private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_started = 0;
};

TEST(UpdaterShutdown, ACallInFlightEndsWithTheAppAndEveryCallIsAnswered)
{
    auto http = std::make_shared<LateHttp>();
    auto bridge = std::make_shared<Bridge>();
    AppBuilder builder;
    builder.plugin(std::make_unique<BridgePlugin>(bridge));
    builder.plugin(std::make_unique<UpdaterPlugin>(bridge, http, "/nonexistent/lurq"));

    AppContext context;
    context.version = "1.11.1";
    context.updater.endpoints = {"https://u.test/latest.json"};
    context.windows = {WindowConfig{"main", "index.html", "Lurq", 1000, 720}};
    context.permissions = default_permission_tables();

    fakes::FakeRuntime runtime;
    // Each reply callback holds its own reference to this vector, because replies run after the
    // loop body that created the callbacks has returned.
    auto answers = std::make_shared<std::vector<std::string>>();
    runtime.during_loop = [&]
    {
        const auto& handler = runtime.windows.at(0)->setup.message_handlers.at(std::string(invoke_handler_name));
        for (const char* command : {"updater:check", "updater:download"})
        {
            const std::string message = nlohmann::json{{"key", bridge->invoke_key()}, {"cmd", command}}.dump();
            handler("main", message,
                    [answers, command](util::result<std::string> reply)
                    { answers->push_back(std::string(command) + " " + (reply ? *reply : reply.error().code)); });
        }
        // The check is on the wire and the download waits behind it when the loop ends.
        http->wait_until_started();
    };

    auto exit_code = builder.run(std::move(context), runtime);
    ASSERT_TRUE(exit_code.ok()) << exit_code.error().message;
    // Replies that arrive during shutdown stay queued in the runtime; the drain below is what runs
    // them.
    EXPECT_TRUE(answers->empty()) << "answers reach the page only through the event loop";

    runtime.drain();
    ASSERT_EQ(answers->size(), 2u);
    EXPECT_NE(answers->at(0).find("\"version\":\"1.12.0\""), std::string::npos) << answers->at(0);
    EXPECT_NE(answers->at(1).find("\"ok\":false"), std::string::npos) << answers->at(1);
}

} // namespace
} // namespace lurq::framework::plugins
