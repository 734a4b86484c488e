/*
 * Exercises the curl client against a loopback web server, a refusing port and a test SOCKS proxy.
 * A fetch must end either with the body or with an error code that tells status, size, network and
 * cancellation apart. The proxy test hands the client a scripted list of proxies and reads back
 * from the SOCKS proxy what it was asked to reach, which shows who resolved the name.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "fakes/fake_proxy_resolver.hpp"
#include "fakes/socks_test_proxy.hpp"
#include "platform/curl_http_client.hpp"
#include "wk_bridge_loopback.hpp"

namespace lurq::platform
{
namespace
{

// A loopback port that nobody listens on: bound, never listened, so connects are refused.
struct ClosedPort
{
    // The port is left at 0, so the kernel chooses a free one and getsockname reads back which.
    // The socket stays open until destruction, which keeps the port taken meanwhile.
    ClosedPort()
    {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
    }
    ~ClosedPort() { close(fd); }
    int fd;
    int port;
};

TEST(CurlHttpClient, ReportsUnreachableFeedsMissingPagesAndOversizedBodies)
{
    testing::LoopbackPages pages(std::map<std::string, std::string>{{"/latest.json", R"({"version":"1.12.0"})"}});
    ClosedPort closed;
    CurlHttpClient client(nullptr);
    // The body is 20 bytes long, so a limit of 4 fails and 1024 passes. Refused connections give
    // the same code for http and https, and so does a URL with another scheme.
    const struct
    {
        std::string url;
        std::size_t limit;
        const char* code; // null: answers the body
    } cases[] = {
        {pages.origin() + "/latest.json", 1024, nullptr},
        {pages.origin() + "/missing.json", 1024, "http_status"},
        {pages.origin() + "/latest.json", 4, "too_large"},
        {"http://127.0.0.1:" + std::to_string(closed.port) + "/latest.json", 1024, "network_error"},
        {"https://127.0.0.1:" + std::to_string(closed.port) + "/latest.json", 1024, "network_error"},
        {"file:///etc/passwd", 1024, "network_error"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.url);
        auto body = client.get(c.url, c.limit, {});
        if (c.code == nullptr)
        {
            ASSERT_TRUE(body) << body.error().message;
            EXPECT_EQ(*body, R"({"version":"1.12.0"})");
        }
        else
        {
            ASSERT_FALSE(body);
            EXPECT_EQ(body.error().code, c.code) << body.error().message;
        }
    }
}

TEST(CurlHttpClient, TriesEveryProxyTheResolverListsInOrderAndLeavesNamesToASocksProxy)
{
    testing::LoopbackPages pages(std::map<std::string, std::string>{{"/latest.json", R"({"version":"1.12.0"})"}});
    const std::string port = pages.origin().substr(pages.origin().rfind(':') + 1);
    const std::string refused = "http://127.0.0.1:" + std::to_string(ClosedPort().port);
    // A name only the proxy may resolve (it dials loopback whatever it is asked for).
    const std::string url = "http://updates.lurq.test:" + port + "/latest.json";
    // Names under .test are reserved and do not resolve in public DNS, so a direct connection
    // fails here. The two direct rows therefore expect network_error, whereas through SOCKS the
    // same name reaches the page.
    const struct
    {
        const char* name;
        std::optional<std::string> listed; // the resolver's answer; nothing: the resolver fails
        bool through_socks;
        const char* code; // null: the body arrives
    } cases[] = {
        {"dead proxy, then SOCKS", refused + ",socks://127.0.0.1:SOCKS", true, nullptr},
        {"SOCKS first", "socks://127.0.0.1:SOCKS,direct://", true, nullptr},
        {"every proxy dead", refused + "," + refused, false, "network_error"},
        {"resolver fails: direct", std::nullopt, false, "network_error"},
        {"direct", std::string("direct://"), false, "network_error"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh proxy per row, so a target left from an earlier row cannot pass for this one's.
        desktop_auth::testing::SocksTestProxy socks;
        auto resolver = std::make_shared<desktop_auth::testing::FakeProxyResolver>();
        resolver->answer = c.listed;
        if (resolver->answer)
        {
            // The proxy's port is known only now, so the placeholder in the list is replaced. The
            // loop ends because digits cannot contain it.
            for (std::string::size_type at; (at = resolver->answer->find("SOCKS")) != std::string::npos;)
            {
                resolver->answer->replace(at, 5, std::to_string(socks.port()));
            }
        }
        CurlHttpClient client(resolver);
        auto body = client.get(url, 1024, {});
        EXPECT_EQ(resolver->looked_up(), url);
        if (c.code == nullptr)
        {
            ASSERT_TRUE(body) << body.error().message;
            EXPECT_EQ(*body, R"({"version":"1.12.0"})");
        }
        else
        {
            ASSERT_FALSE(body);
            EXPECT_EQ(body.error().code, c.code);
        }
        // An unused proxy reports an empty target and type 0. Type 3 is the domain name form in
        // SOCKS5, where 1 would be an IPv4 address.
        EXPECT_EQ(socks.target(), c.through_socks ? "updates.lurq.test:" + port : "");
        EXPECT_EQ(socks.address_type(), c.through_socks ? 3 : 0) << "SOCKS5 with the name, not an address";
    }
}

TEST(CurlHttpClient, AStopEndsTheTransfer)
{
    testing::LoopbackPages pages(std::map<std::string, std::string>{{"/latest.json", "{}"}});
    std::stop_source stop;
    // Stopped before the transfer starts. The page exists and fits the limit, so the stop is what
    // has to make it fail.
    stop.request_stop();
    auto body = CurlHttpClient(nullptr).get(pages.origin() + "/latest.json", 1024, stop.get_token());
    ASSERT_FALSE(body);
    EXPECT_EQ(body.error().code, "cancelled");
}

} // namespace
} // namespace lurq::platform
