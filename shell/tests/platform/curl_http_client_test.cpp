#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/curl_http_client.hpp"
#include "wk_bridge_loopback.hpp"

namespace lurq::platform
{
namespace
{

// A loopback port that nobody listens on: bound, never listened, so connects are refused.
struct ClosedPort
{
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
    CurlHttpClient client;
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
        auto body = client.get(c.url, c.limit);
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

} // namespace
} // namespace lurq::platform
