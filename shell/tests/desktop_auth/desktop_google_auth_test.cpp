/*
 * Tests a desktop sign-in from the outside. A HostProbe plays the host application, start_login
 * turns the login callback into a future holding plain text, and the tests compare that text with
 * the URLs opened and the number of times the window was shown. A started login records its URL in
 * the probe and then ends through a cancel, a time limit, a refused browser or a request to its
 * loopback port. The host callbacks point back into the probe, so each test declares the probe
 * before the DesktopGoogleAuth object and thus destroys it later. The tests that need environment
 * overrides exist only under LURQ_TEST_BUILD.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "desktop_auth/desktop_google_auth.hpp"
#include "desktop_auth/form_urlencoded.hpp"
#include "desktop_auth/raw_socket.hpp"
#include "desktop_auth/tls_test_server.hpp"
#include "desktop_auth/token_fixtures.hpp"
#include "fakes/fake_proxy_resolver.hpp"
#include "util/base64url.hpp"
#include "util/crypto.hpp"

namespace lurq::desktop_auth
{
namespace
{

constexpr const char* k_overseas = "com.lurq.desktop.overseas";
// The whitespace around the secret is deliberate: auth_status must still report these credentials
// as configured, while a secret made only of whitespace must not count.
const ClientCredentials k_configured{"client-1", " s3cret \n"};

/// Records what the sign-in did with the host's callbacks and lets a test wait for them.
struct HostProbe
{
    // Guards opened and shown, which the callbacks change while a test may be waiting. open_result
    // and browser are read without it, so a test sets them before it starts a login.
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> opened;
    int shown = 0;
    bool open_result = true;
    /// Runs on the sign-in worker after the URL is recorded, as a browser would act on it.
    std::function<void(const std::string&)> browser;

    // The returned values are positional: bundle, URL opener, window shower, proxy resolver. Each
    // call makes its own fake resolver, and the bundle can be replaced to play another edition.
    DesktopAuthHost host(std::string bundle = k_overseas)
    {
        auto resolver = std::make_shared<testing::FakeProxyResolver>();
        return {std::move(bundle),
                [this](const std::string& url)
                {
                    {
                        // The lock ends before the notification and before browser runs. The mutex
                        // is not recursive, so a browser callback that used the probe's locking
                        // methods would deadlock if it were still held.
                        const std::lock_guard lock(mutex);
                        opened.push_back(url);
                    }
                    changed.notify_all();
                    // An unset browser means that nobody answers the URL, which keeps the sign-in
                    // pending until a cancel or the limit ends it.
                    if (browser)
                        browser(url);
                    return open_result;
                },
                [this]
                {
                    {
                        const std::lock_guard lock(mutex);
                        ++shown;
                    }
                    changed.notify_all();
                },
                resolver};
    }

    void wait_for_opened(size_t count)
    {
        std::unique_lock lock(mutex);
        // The predicate is tested before sleeping, so a URL recorded before this call is not
        // missed. The count covers the probe's whole life: a second login has to wait for 2, not
        // 1.
        changed.wait(lock, [&] { return opened.size() >= count; });
    }
    int shown_count()
    {
        const std::lock_guard lock(mutex);
        return shown;
    }
};

/// Starts a login and hands back its eventual outcome as text ("token:..." or the code).
std::future<std::string> start_login(DesktopGoogleAuth& auth, std::string_view label)
{
    // A promise cannot be copied, so the shared pointer keeps the callback copyable. It also keeps
    // the promise alive after this function has returned.
    auto promise = std::make_shared<std::promise<std::string>>();
    auto future = promise->get_future();
    // The prefix keeps a successful token apart from an error code such as "busy", since both
    // travel through the same string.
    auth.login(label, [promise](util::result<std::string> outcome)
               { promise->set_value(outcome ? "token:" + *outcome : outcome.error().code); });
    return future;
}

std::string query_value(const std::string& url, const std::string& key)
{
    // The first pair with the key wins, and a missing key gives an empty string. A URL without "?"
    // is decoded whole, because npos + 1 wraps round to 0.
    for (const auto& [k, v] : form_decode(url.substr(url.find('?') + 1)))
        if (k == key)
            return v;
    return {};
}

std::uint16_t redirect_port(const std::string& url)
{
    const std::string redirect = query_value(url, "redirect_uri");
    return std::uint16_t(std::stoi(redirect.substr(redirect.rfind(':') + 1)));
}

// Each row must be turned down at once and without side effects: no URL opened, no window shown
// and no sign-in left pending.
TEST(DesktopGoogleAuth, StatusAndImmediateRejectionsFollowWindowEditionAndSettings)
{
    struct Case
    {
        const char* name;
        const char* label;
        const char* bundle;
        ClientCredentials credentials;
        bool configured;
        // The error code that login must deliver.
        const char* login;
        // The error code that cancel must return, or empty when cancel has to succeed even though
        // login would be refused.
        const char* cancel;
    };
    // The "other edition" row also has empty credentials but expects "unavailable", which fixes
    // the order of the checks: window and edition come before the credentials. A window that may
    // sign in but lacks usable credentials reports "not_configured", and its cancel still
    // succeeds.
    const Case cases[] = {
        {"tray preview", "tray-preview", k_overseas, k_configured, false, "unavailable", "unavailable"},
        {"other edition", "main", "com.lurq.desktop.cn", {"", ""}, false, "unavailable", "unavailable"},
        {"empty client id", "main", k_overseas, {"", "s3cret"}, false, "not_configured", ""},
        {"blank secret", "main", k_overseas, {"client-1", " \t "}, false, "not_configured", ""},
        {"id with a space", "main", k_overseas, {"client 1", "s3cret"}, false, "not_configured", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        HostProbe probe;
        DesktopGoogleAuth auth(probe.host(c.bundle), c.credentials);
        EXPECT_EQ(auth.auth_status(c.label), c.configured);
        EXPECT_EQ(start_login(auth, c.label).get(), c.login);
        const auto cancelled = auth.cancel(c.label);
        EXPECT_EQ(cancelled ? std::string() : cancelled.error().code, c.cancel);
        EXPECT_TRUE(probe.opened.empty());
        EXPECT_EQ(probe.shown_count(), 0);
        EXPECT_FALSE(auth.state().pending());
    }
}

TEST(DesktopGoogleAuth, OneSignInAtATimeAndCancelEndsIt)
{
    HostProbe probe;
    DesktopGoogleAuth auth(probe.host(), k_configured);
    EXPECT_TRUE(auth.auth_status("main"));

    ASSERT_TRUE(auth.cancel("main"));
    auto first = start_login(auth, "main");
    // The opened URL proves that the first sign-in is under way, so the "busy" below comes from a
    // real overlap and not from the timing of the threads.
    probe.wait_for_opened(1);
    // A cancel sent while idle left nothing behind for this sign-in.
    EXPECT_EQ(first.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
    EXPECT_EQ(start_login(auth, "main").get(), "busy");
    // The refused second login must not have ended or replaced the first one.
    EXPECT_EQ(first.wait_for(std::chrono::seconds(0)), std::future_status::timeout);

    ASSERT_TRUE(auth.cancel("main"));
    EXPECT_EQ(first.get(), "cancelled");
    EXPECT_EQ(probe.shown_count(), 1);
    EXPECT_FALSE(auth.state().pending());
    // The port comes from the redirect URI that was really sent out, so this checks that the
    // sign-in's own listener is gone once the outcome has been delivered.
    EXPECT_TRUE(testing::port_refuses(redirect_port(probe.opened[0])));

    // The same object must accept a new login after a cancelled one. The probe's counts carry on,
    // hence 2 for both URLs and window shows.
    auto second = start_login(auth, "main");
    probe.wait_for_opened(2);
    ASSERT_TRUE(auth.cancel("main"));
    EXPECT_EQ(second.get(), "cancelled");
    EXPECT_EQ(probe.shown_count(), 2);
}

/// Sets the test-build environment overrides for one test and removes them afterwards.
struct TestEnvironment
{
    std::vector<std::string> names;
    // Call this before the DesktopGoogleAuth object is built. An existing value is overwritten,
    // and the destructor unsets the name instead of bringing that value back.
    void set(const std::string& name, const std::string& value)
    {
        ::setenv(name.c_str(), value.c_str(), 1);
        names.push_back(name);
    }
    ~TestEnvironment()
    {
        for (const auto& name : names)
            ::unsetenv(name.c_str());
    }
};

#ifdef LURQ_TEST_BUILD
// Both failures happen after a URL has been handed to the host, so opened.at(0) exists in each row
// and its port can be checked.
TEST(DesktopGoogleAuth, FailedBrowserAndTheLimitStillShowTheMainWindow)
{
    struct Case
    {
        const char* name;
        bool open_result;
        const char* expected;
    };
    for (const Case c : {Case{"browser refused", false, "browser_failed"}, Case{"limit", true, "timeout"}})
    {
        SCOPED_TRACE(c.name);
        HostProbe probe;
        probe.open_result = c.open_result;
        TestEnvironment env;
        // The limit is in force for both rows. The refused browser has to be reported as
        // "browser_failed" all the same, while in the other row nobody answers the URL and the 100
        // ms run out.
        env.set("LURQ_TEST_SIGN_IN_LIMIT_MS", "100");
        DesktopGoogleAuth auth(probe.host(), k_configured);
        EXPECT_EQ(start_login(auth, "main").get(), c.expected);
        EXPECT_EQ(probe.shown_count(), 1);
        EXPECT_FALSE(auth.state().pending());
        EXPECT_TRUE(testing::port_refuses(redirect_port(probe.opened.at(0))));
    }
}

TEST(DesktopGoogleAuth, SignsInThroughTheBrowserAndTheTestBuildOverrides)
{
    // The nonce travels from the authorization URL through the browser callback into the ID token
    // that the fake provider issues. The mutex is needed because the two callbacks need not run on
    // the same thread.
    std::mutex nonce_mutex;
    std::string nonce;
    testing::TlsTestServer provider(
        [&](const std::string&)
        {
            const std::lock_guard lock(nonce_mutex);
            return testing::TlsReply{200, R"({"id_token":")" + testing::make_id_token(nonce) + R"("})"};
        });
    ASSERT_TRUE(provider.started());
    TestEnvironment env;
    env.set("LURQ_TEST_AUTHORIZATION_ENDPOINT", "https://idp.test/authorize");
    env.set("LURQ_TEST_TOKEN_ENDPOINT", provider.url("/token"));
    env.set("LURQ_TEST_CA_FILE", testing::TlsTestServer::ca_file());
    env.set("LURQ_TEST_GOOGLE_CLIENT_ID", "client-1");
    env.set("LURQ_TEST_GOOGLE_CLIENT_SECRET", "  s3cret  ");

    HostProbe probe;
    std::promise<std::string> callback_reply;
    std::thread browser_thread;
    // This runs on the sign-in worker, so it only reads the URL and starts a thread. raw_exchange
    // blocks until the listener replies, and calling it here would hold up the worker that has to
    // serve that request.
    probe.browser = [&](const std::string& url)
    {
        {
            const std::lock_guard lock(nonce_mutex);
            nonce = query_value(url, "nonce");
        }
        const std::string redirect = query_value(url, "redirect_uri");
        const std::string host = redirect.substr(7, redirect.find('/', 7) - 7);
        const std::string path = redirect.substr(redirect.find('/', 7));
        const std::string request = "GET " + path + "?state=" + query_value(url, "state") +
                                    "&code=auth-code HTTP/1.1\r\nHost: " + host + "\r\n\r\n";
        // Port and request are captured by value because url is only borrowed for this call.
        // callback_reply is captured by reference and outlives the thread, which is joined below.
        browser_thread = std::thread([&callback_reply, port = redirect_port(url), request]
                                     { callback_reply.set_value(testing::raw_exchange(port, request)); });
    };
    {
        // No credentials are passed here, so a true auth_status shows that the client id and
        // secret were taken from the environment.
        DesktopGoogleAuth auth(probe.host());
        ASSERT_TRUE(auth.auth_status("main"));
        const std::string outcome = start_login(auth, "main").get();
        browser_thread.join();
        EXPECT_EQ(outcome.rfind("token:", 0), 0u) << outcome;
        EXPECT_EQ(callback_reply.get_future().get().rfind("HTTP/1.1 200 OK\r\n", 0), 0u);
        EXPECT_EQ(probe.shown_count(), 1);
    }

    const std::string url = probe.opened.at(0);
    EXPECT_EQ(url.rfind("https://idp.test/authorize?client_id=client-1&redirect_uri=http%3A%2F%2F127.0.0.1%3A", 0), 0u);
    // The comparison below is between vectors, so it fixes the order of the query parameters as
    // well as their names, and an extra or repeated one fails too.
    const std::vector<std::string> keys = {"client_id", "redirect_uri",   "response_type",         "scope", "state",
                                           "nonce",     "code_challenge", "code_challenge_method", "prompt"};
    std::vector<std::string> seen;
    for (const auto& pair : form_decode(url.substr(url.find('?') + 1)))
        seen.push_back(pair.first);
    EXPECT_EQ(seen, keys);
    EXPECT_EQ(query_value(url, "scope"), "openid email profile");
    // query_value returns decoded text, so only a search in the raw URL can show that spaces are
    // written as "+".
    EXPECT_NE(url.find("&scope=openid+email+profile&"), std::string::npos);
    EXPECT_EQ(query_value(url, "state").size(), 43u);

    const auto posted = provider.requests().at(0);
    // The form body starts after the blank line that ends the headers; the 4 skips "\r\n\r\n".
    const auto pairs = form_decode(posted.substr(posted.find("\r\n\r\n") + 4));
    std::map<std::string, std::string> form(pairs.begin(), pairs.end());
    // The override had two spaces on either side, so this shows that the secret is trimmed before
    // it is posted.
    EXPECT_EQ(form["client_secret"], "s3cret");
    EXPECT_EQ(form["code"], "auth-code");
    EXPECT_EQ(form["redirect_uri"], query_value(url, "redirect_uri"));
    // The PKCE link between the two requests: hashing the verifier posted to the token endpoint
    // must give the challenge sent earlier in the browser URL.
    EXPECT_EQ(util::base64url_encode(util::sha256(form["code_verifier"])), query_value(url, "code_challenge"));
}
#endif

} // namespace
} // namespace lurq::desktop_auth
