/*
 * Exercises the choice of URL opener from an environment variable, the page fetch that stands in
 * for a browser, and a whole sign-in against a locally started devserver. For redirects, a TLS
 * page server answers the fetch while a bare loopback listener shows what arrived at the redirect
 * target. The sign-in test sets up a provider fault through the control port, runs the login,
 * compares the resulting text with the expected code, and trades a token at the API for an access
 * token. Cases share the process environment or one devserver, so each puts that state in order
 * before it acts.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <future>
#include <optional>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "desktop_auth/desktop_google_auth.hpp"
#include "desktop_auth/test_browser_opener.hpp"
#include "desktop_auth/test_browser_opener_devserver.hpp"
#include "desktop_auth/tls_test_server.hpp"
#include "fakes/fake_proxy_resolver.hpp"

namespace lurq::desktop_auth
{
namespace
{

using nlohmann::json;

/// A loopback port that takes one connection and hands over what was sent on it, as the sign-in's listener would.
class OneRequestListener
{
  public:
    // The zeroed address has port 0, so the kernel picks a free port. Listening starts here, so a
    // connection can wait in the backlog until take_request accepts it; that is why a test may run
    // the fetch first and ask for the request afterwards.
    OneRequestListener()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof(address);
        // getsockname comes last because the port is known only after bind. If one of the three
        // calls fails, port() stays 0.
        if (::bind(m_fd, reinterpret_cast<sockaddr*>(&address), size) == 0 && ::listen(m_fd, 4) == 0 &&
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
            m_port = ntohs(address.sin_port);
    }
    ~OneRequestListener() { ::close(m_fd); }

    std::uint16_t port() const { return m_port; }

    /// The request head received, or nullopt when nobody came within a generous safety bound.
    std::optional<std::string> take_request()
    {
        // accept alone could block forever, so poll bounds the wait at 15 seconds; a timeout and a
        // poll error both give nullopt.
        pollfd ready{m_fd, POLLIN, 0};
        if (::poll(&ready, 1, 15'000) <= 0)
            return std::nullopt;
        const int connection = ::accept(m_fd, nullptr, nullptr);
        std::string head;
        char buffer[1024];
        // TCP may deliver the head in pieces, so reading goes on until the blank line is in. Each
        // piece has its own 15 second wait; a timeout, a closed connection or an error ends the
        // loop, and whatever came so far is returned, possibly an empty string.
        while (head.find("\r\n\r\n") == std::string::npos)
        {
            pollfd data{connection, POLLIN, 0};
            const ssize_t got = ::poll(&data, 1, 15'000) > 0 ? ::read(connection, buffer, sizeof(buffer)) : -1;
            if (got <= 0)
                break;
            head.append(buffer, size_t(got));
        }
        const std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        (void)!::write(connection, reply.data(), reply.size());
        ::close(connection);
        return head;
    }

  private:
    int m_fd = -1;
    std::uint16_t m_port = 0;
};

TEST(TestBrowserOpener, SelectedOnlyByTheFetchSetting)
{
    // A null value stands for an unset variable. Only "fetch" selects the double; an empty or
    // different value still leads to the system opener.
    const std::pair<const char*, bool> cases[] = {{nullptr, true}, {"fetch", false}, {"system", true}, {"", true}};
    for (const auto& [value, system_used] : cases)
    {
        if (value == nullptr)
            ::unsetenv("LURQ_TEST_BROWSER");
        else
            ::setenv("LURQ_TEST_BROWSER", value, 1);
        bool called = false;
        // The variable is set before the selection and stays set until the opener has run. The
        // lambda's assignment both records the call and returns true as the opener's result.
        const UrlOpener opener = select_url_opener([&called](const std::string&) { return called = true; });
        // The fetching double fails on a closed port instead of calling the system opener.
        opener("https://127.0.0.1:1/o/oauth2/v2/auth");
        EXPECT_EQ(called, system_used) << (value ? value : "(unset)");
    }
    ::unsetenv("LURQ_TEST_BROWSER");
}

TEST(TestBrowserOpener, FollowsOnlyARedirectToLoopback)
{
    struct Case
    {
        const char* name;
        int status;
        std::string location; // "{loopback}" is the listener's address
        bool trusted;
        bool followed;
    };
    const Case cases[] = {
        {"redirect to the listener", 302, "{loopback}/oauth/tok?code=c&state=s", true, true},
        {"see other to the listener", 303, "{loopback}/oauth/tok?code=c&state=s", true, true},
        {"page without redirect", 200, "", true, false},
        {"redirect elsewhere", 302, "https://lurq.test/cb?code=c", true, false},
        {"untrusted certificate", 302, "{loopback}/oauth/tok?code=c&state=s", false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        OneRequestListener listener;
        std::string location = c.location;
        if (const size_t at = location.find("{loopback}"); at != std::string::npos)
            location.replace(at, 10, "http://127.0.0.1:" + std::to_string(listener.port()));
        testing::TlsTestServer page(
            [&](const std::string&) {
                // Runs on the page server's thread and reads location by reference, which is sound
                // because page is declared later and joins its thread before location goes away.
                // An empty location sends no Location header at all.
                return testing::TlsReply{c.status, "", location.empty() ? "" : "Location: " + location + "\r\n"};
            });
        ASSERT_TRUE(page.started());
        // An empty authority file means the system store, which does not know the test certificate.
        const std::string ca = c.trusted ? testing::TlsTestServer::ca_file() : std::string();
        EXPECT_EQ(fetch_authorization_page(page.url("/o/oauth2/v2/auth?client_id=x"), ca), c.followed);
        // The listener is asked only when a redirect should arrive; in the other cases
        // take_request would sit out its full 15 seconds.
        if (c.followed)
        {
            const auto request = listener.take_request();
            ASSERT_TRUE(request);
            // rfind with position 0 can match only at the start, so this is a prefix test: the
            // path and query must arrive unchanged on the request line.
            EXPECT_EQ(request->rfind("GET /oauth/tok?code=c&state=s HTTP/1.1\r\n", 0), 0u) << *request;
        }
    }
}

/// Runs one whole sign-in against the devserver's provider and gives the ID token or the rejection code.
std::string sign_in(const testing::DevserverWithIdp& server, std::chrono::milliseconds exchange_limit)
{
    // The opener fetches the page itself instead of starting a browser. It holds its own copy of
    // the authority path, the same one the token endpoint gets below.
    DesktopAuthHost host{"com.lurq.desktop.overseas",
                         [ca = server.ca_file()](const std::string& url) { return fetch_authorization_page(url, ca); },
                         [] {}, std::make_shared<testing::FakeProxyResolver>()};
    SignInOptions options;
    options.endpoints = {server.idp_url("/o/oauth2/v2/auth"), server.idp_url("/token"), server.ca_file()};
    options.limits.exchange = exchange_limit;
    DesktopGoogleAuth auth(std::move(host), {"lurq-desktop-test.apps.lurq.test", "lurq-desktop-test-secret"}, options);
    // Turns the login callback into a return value. get() has no time limit of its own, so it
    // relies on login reporting an outcome. The "token:" prefix keeps a token apart from a
    // rejection code.
    std::promise<std::string> outcome;
    auth.login("main", [&outcome](util::result<std::string> token)
               { outcome.set_value(token ? "token:" + *token : token.error().code); });
    return outcome.get_future().get();
}

TEST(TestBrowserOpener, SignsInAgainstTheDevserverProvider)
{
    testing::DevserverWithIdp server;
    if (!server.unavailable().empty())
        GTEST_SKIP() << server.unavailable();
    struct Case
    {
        const char* name;
        json fault;          // null: none
        const char* outcome; // "token" for an ID token
    };
    // Each pair list becomes a JSON object, so {{"token", "expired"}} is sent as
    // {"token":"expired"}; nullptr gives a JSON null, which means no rule is posted.
    const Case cases[] = {
        {"approved", nullptr, "token"},
        {"user cancelled", {{"authorizeError", "access_denied"}}, "cancelled"},
        {"provider refused", {{"authorizeError", "server_error"}}, "provider_denied"},
        {"client refused", {{"token", "invalid_client"}}, "configuration_error"},
        {"answer not JSON", {{"token", "bad_json"}}, "exchange_failed"},
        {"audience list", {{"token", "list_aud"}}, "invalid_token"},
        {"expired token", {{"token", "expired"}}, "invalid_token"},
        {"stalled answer", {{"token", "stall"}, {"stallMs", 20'000}}, "exchange_failed"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Clearing first keeps a rule left over from an earlier case out of this one.
        ASSERT_EQ(testing::plain_http("DELETE", server.control_url("/idp/faults")).status, 200);
        if (!c.fault.is_null())
        {
            json rule = c.fault;
            rule["times"] = 1;
            ASSERT_EQ(testing::plain_http("POST", server.control_url("/idp/faults"), rule.dump()).status, 200);
        }
        // The stall outlasts a shortened exchange limit; the suite never waits the full 20 seconds.
        const bool stalled = c.fault.is_object() && c.fault.value("token", "") == "stall";
        const std::string outcome =
            sign_in(server, stalled ? std::chrono::milliseconds(300) : std::chrono::seconds(20));
        if (std::string_view(c.outcome) != "token")
        {
            EXPECT_EQ(outcome, c.outcome);
            // A rejection leaves no token to trade, so the API login below is for the approved
            // case alone.
            continue;
        }
        ASSERT_EQ(outcome.rfind("token:", 0), 0u) << outcome;
        // substr(6) drops the "token:" prefix and leaves the bare ID token for the request body.
        const auto login =
            testing::plain_http("POST", server.api_url("/api/auth/google-login?version=1.11.1&clientType=desktop"),
                                json{{"idToken", outcome.substr(6)}}.dump());
        const json body = json::parse(login.body, nullptr, false);
        // A missing code reads as -1 and so fails against the expected 0.
        EXPECT_EQ(body.value("code", -1), 0) << login.body;
        // body is const, and operator[] on a const object needs the key to exist, so "data" is
        // checked before it is indexed.
        EXPECT_TRUE(body.contains("data") && body["data"].contains("accessToken")) << login.body;
    }
}

} // namespace
} // namespace lurq::desktop_auth
