/*
 * Runs the authorization code exchange against a local TLS server and checks the token or error
 * code that comes back. A fake resolver supplies the proxy list, so the tests can steer the
 * exchange to a direct connection, a refused port or a SOCKS proxy. Between them they cover the
 * mapping of answers, the exact form body, the order of candidates, name resolution through SOCKS,
 * and the ways an exchange is cut short. Where timing matters, the exchange runs on a second
 * thread and the test waits until it is known to be blocked.
 */
#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "desktop_auth/raw_socket.hpp"
#include "desktop_auth/tls_test_server.hpp"
#include "desktop_auth/token_exchange.hpp"
#include "desktop_auth/token_fixtures.hpp"
#include "fakes/fake_proxy_resolver.hpp"
#include "fakes/socks_test_proxy.hpp"

namespace lurq::desktop_auth
{
namespace
{

using testing::FakeProxyResolver;
using testing::TlsReply;
using testing::TlsTestServer;

// Generous, so cases about answers do not end on time; the deadline cases use 100 ms instead.
constexpr std::chrono::milliseconds k_exchange_limit{20'000};

// The nonce n1 is the one the accepted ID tokens are made with. The code "c/1 2" holds a slash and
// a space so that the form test can see both being encoded. Without trust, the authority file is
// left empty and the test certificate is rejected.
TokenExchangeRequest request_to(const TlsTestServer& server, bool trusted = true)
{
    TokenExchangeRequest request;
    request.token_endpoint = server.url("/token");
    request.ca_file = trusted ? TlsTestServer::ca_file() : std::string();
    request.client_id = "client-1";
    request.client_secret = "s3cret";
    request.redirect_uri = "http://127.0.0.1:5/oauth/p";
    request.code = "c/1 2";
    request.code_verifier = "v";
    request.nonce = "n1";
    return request;
}

// Flattens both outcomes into one string so a table can hold either; the prefix keeps a token from
// passing for an error code.
std::string outcome_text(const util::result<std::string>& outcome)
{
    return outcome ? "token:" + *outcome : outcome.error().code;
}

std::shared_ptr<FakeProxyResolver> resolver_answering(std::string answer)
{
    auto resolver = std::make_shared<FakeProxyResolver>();
    resolver->answer = std::move(answer);
    return resolver;
}

TEST(TokenExchange, MapsEachTokenEndpointAnswer)
{
    const std::string token = testing::make_id_token("n1");
    struct Case
    {
        const char* name;
        TlsReply reply;
        std::string expected;
        bool trusted = true;
    };
    // Three OAuth error codes, given as strings, map to configuration_error; any other refusal, a
    // non-JSON body, a redirect or an oversized body is exchange_failed. A 200 with valid JSON but
    // no acceptable ID token is invalid_token. The 70,000 character pad pushes an otherwise valid
    // JSON body over the size limit.
    const Case cases[] = {
        {"id token", {200, R"({"id_token":")" + token + R"(","access_token":"a"})"}, "token:" + token},
        {"invalid_client", {400, R"({"error":"invalid_client"})"}, "configuration_error"},
        {"invalid_request", {400, R"({"error":"invalid_request"})"}, "configuration_error"},
        {"unauthorized_client", {401, R"({"error":"unauthorized_client"})"}, "configuration_error"},
        {"other error", {400, R"({"error":"invalid_grant"})"}, "exchange_failed"},
        {"error not a string", {400, R"({"error":["invalid_client"]})"}, "exchange_failed"},
        {"html 502", {502, "<html><body>Bad gateway</body></html>"}, "exchange_failed"},
        {"html 200", {200, "<html></html>"}, "exchange_failed"},
        {"redirect not followed", {302, "{}", "Location: /elsewhere\r\n"}, "exchange_failed"},
        {"no id token", {200, R"({"access_token":"a"})"}, "invalid_token"},
        {"id token not a string", {200, R"({"id_token":5})"}, "invalid_token"},
        {"wrong nonce", {200, R"({"id_token":")" + testing::make_id_token("other") + R"("})"}, "invalid_token"},
        {"aud as a list",
         {200, R"({"id_token":")" + testing::make_id_token("n1", R"(["client-1"])") + R"("})"},
         "invalid_token"},
        {"body over the cap", {200, R"({"pad":")" + std::string(70'000, 'x') + R"("})"}, "exchange_failed"},
        {"untrusted certificate", {200, R"({"id_token":")" + token + R"("})"}, "exchange_failed", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TlsTestServer server([&](const std::string&) { return c.reply; });
        ASSERT_TRUE(server.started());
        CancelSignal cancel;
        const auto outcome = exchange_authorization_code(request_to(server, c.trusted), resolver_answering("direct://"),
                                                         k_exchange_limit, StopToken{&cancel});
        EXPECT_EQ(outcome_text(outcome), c.expected);
        // One request at most shows that the redirect was not followed and nothing was retried.
        // The bound is not an exact count because the untrusted case fails in the handshake,
        // before a request is recorded.
        EXPECT_LE(server.requests().size(), 1u);
    }
}

TEST(TokenExchange, PostsTheFormPairsInOrder)
{
    // The answer does not matter here, so a plain refusal spares making an ID token.
    TlsTestServer server([](const std::string&) { return TlsReply{400, R"({"error":"invalid_grant"})"}; });
    ASSERT_TRUE(server.started());
    CancelSignal cancel;
    (void)exchange_authorization_code(request_to(server), resolver_answering("direct://"), k_exchange_limit,
                                      StopToken{&cancel});
    // No waiting is needed: the server records a request before it answers, and the exchange has
    // already returned.
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].rfind("POST /token HTTP/1.1\r\n", 0), 0u);
    EXPECT_NE(requests[0].find("Content-Type: application/x-www-form-urlencoded\r\n"), std::string::npos);
    const std::string body = requests[0].substr(requests[0].find("\r\n\r\n") + 4);
    // Compares the whole body, so the order of the pairs counts too. In form encoding a space
    // becomes + and a slash %2F, which turns "c/1 2" into c%2F1+2.
    EXPECT_EQ(body, "client_id=client-1&client_secret=s3cret&redirect_uri=http%3A%2F%2F127.0.0.1%3A5%2Foauth%2Fp"
                    "&code=c%2F1+2&code_verifier=v&grant_type=authorization_code");
}

/// A listening socket that takes connections and never speaks; it counts who came.
struct SilentListener
{
    // Member initialisers run before the constructor body, so the socket is open by the time it is
    // bound.
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    std::uint16_t port = 0;
    SilentListener()
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(fd, 4);
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
    }
    ~SilentListener() { ::close(fd); }
    bool was_reached() const
    {
        // A zero timeout only looks. Connections are never accepted, so one that came stays in the
        // backlog and keeps this true from then on.
        pollfd p{fd, POLLIN, 0};
        return ::poll(&p, 1, 0) > 0;
    }
};

TEST(TokenExchange, TriesProxyCandidatesInOrder)
{
    const std::string token = testing::make_id_token("n1");
    TlsTestServer server([&](const std::string&) { return TlsReply{200, R"({"id_token":")" + token + R"("})"}; });
    ASSERT_TRUE(server.started());
    // Nothing listens on this port, so connecting to it is refused at once instead of running into
    // a time limit.
    const std::string refused = "http://127.0.0.1:" + std::to_string(testing::closed_port());
    SilentListener third;
    const std::string unused = "http://127.0.0.1:" + std::to_string(third.port);
    struct Case
    {
        const char* name;
        std::string answer;
        std::string expected;
        bool third_reached;
    };
    const Case cases[] = {
        {"refused, then direct", refused + ",direct://," + unused, "token:" + token, false},
        {"all refused", refused + "," + refused, "exchange_failed", false},
        {"empty list", "", "exchange_failed", false},
        {"not a proxy url", "::nonsense,direct://", "exchange_failed", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CancelSignal cancel;
        const auto outcome = exchange_authorization_code(request_to(server), resolver_answering(c.answer),
                                                         k_exchange_limit, StopToken{&cancel});
        EXPECT_EQ(outcome_text(outcome), c.expected);
        EXPECT_EQ(third.was_reached(), c.third_reached);
    }
}

TEST(TokenExchange, ReachesTheEndpointThroughAManualSocksProxyThatResolvesTheName)
{
    const std::string token = testing::make_id_token("n1");
    TlsTestServer server([&](const std::string&) { return TlsReply{200, R"({"id_token":")" + token + R"("})"}; });
    ASSERT_TRUE(server.started());
    testing::SocksTestProxy socks;
    auto resolver = std::make_shared<FakeProxyResolver>();
    resolver->configured["socks"] = "127.0.0.1:" + std::to_string(socks.port());
    // Resolvers answer a socks:// lookup with an http:// proxy; the exchange must still speak SOCKS to it.
    resolver->answer = "http://127.0.0.1:" + std::to_string(socks.port());
    auto request = request_to(server);
    request.token_endpoint = "https://localhost:" + std::to_string(server.port()) + "/token";
    CancelSignal cancel;
    const auto outcome = exchange_authorization_code(request, resolver, k_exchange_limit, StopToken{&cancel});
    EXPECT_EQ(resolver->looked_up(), "socks://localhost:" + std::to_string(server.port()) + "/token");
    // The name travels to the proxy unresolved (socks5h).
    EXPECT_EQ(socks.target(), "localhost:" + std::to_string(server.port()));
    // In SOCKS5, address type 3 is a domain name; a locally resolved IPv4 address would arrive as
    // type 1.
    EXPECT_EQ(socks.address_type(), 3);
    EXPECT_EQ(outcome_text(outcome), "token:" + token);
}

TEST(TokenExchange, EndsOnTheExchangeDeadlineOrTheStopToken)
{
    struct Case
    {
        const char* name;
        bool slow_resolver;
        bool cancel;
        bool overall_limit;
        const char* expected;
    };
    // The two cases cut off by the exchange limit expect exchange_failed, while the overall limit
    // gives timeout, so the code tells which deadline ended the flow.
    const Case cases[] = {
        {"slow resolver", true, false, false, "exchange_failed"},
        {"stalled endpoint", false, false, false, "exchange_failed"},
        {"cancel during lookup", true, true, false, "cancelled"},
        {"cancel during request", false, true, false, "cancelled"},
        {"overall limit", false, false, true, "timeout"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The last field makes the server hold the connection without answering. Cases with a slow
        // resolver block before they get this far.
        TlsTestServer server([](const std::string&) { return TlsReply{200, "{}", "", true}; });
        ASSERT_TRUE(server.started());
        auto resolver = resolver_answering("direct://");
        resolver->hold = c.slow_resolver;
        CancelSignal cancel;
        // time_point::max() means no overall limit. The cancel and overall cases keep the 20
        // second exchange limit, so it cannot fire before the event under test; the other two get
        // 100 ms.
        const auto limit = c.overall_limit ? Clock::now() + std::chrono::milliseconds(100) : Clock::time_point::max();
        const auto exchange_limit = c.cancel || c.overall_limit ? k_exchange_limit : std::chrono::milliseconds(100);
        // Runs on its own thread so that this one can cancel while it blocks. The lambda captures
        // by reference, so get() must return before these locals go out of scope.
        auto outcome = std::async(std::launch::async,
                                  [&] {
                                      return exchange_authorization_code(request_to(server), resolver, exchange_limit,
                                                                         StopToken{&cancel, limit});
                                  });
        if (c.cancel)
        {
            // Cancel once the flow is blocked where the case wants it.
            while (c.slow_resolver ? resolver->looked_up().empty() : server.requests().empty())
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            cancel.fire();
        }
        EXPECT_EQ(outcome_text(outcome.get()), c.expected);
        // Released only after the outcome is in, so a held lookup cannot have finished by itself
        // and ended the exchange.
        resolver->release();
    }
}

} // namespace
} // namespace lurq::desktop_auth
