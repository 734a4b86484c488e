/*
 * Checks how the real HTTP server treats oversize, malformed and failing requests, using raw bytes
 * over loopback so that a request can break the protocol. Served starts a server around a TestApp,
 * exchange sends the bytes and collects one answer, and status_of and envelope_of take that answer
 * apart. Refusals have to arrive as a status with a matching JSON envelope, and the server has to
 * go on serving after a handler throws.
 */
#include <gtest/gtest.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

#include "http/server.hpp"
#include "test_support.hpp"

namespace lurq::devserver::testing
{
namespace
{

namespace net = boost::asio;
using nlohmann::json;

/// Writes raw bytes to the port and reads one answer (up to its Content-Length, or until the server closes, or
/// 10 s pass); the answer as text.
std::string exchange(uint16_t port, const std::string& bytes)
{
    net::io_context io;
    net::ip::tcp::socket socket(io);
    socket.connect({net::ip::make_address("127.0.0.1"), port});
    boost::system::error_code error;
    // A write error is not acted on: the server may refuse an oversize request and close before
    // taking all of it, and its answer is still to be read.
    net::write(socket, net::buffer(bytes), error);
    std::string answer;
    char chunk[4096];
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Switched on only after the write, so the request goes out in one blocking call. The reads
    // have to poll, since a blocking read could not keep to the deadline.
    socket.non_blocking(true);
    while (std::chrono::steady_clock::now() < deadline)
    {
        const size_t n = socket.read_some(net::buffer(chunk), error);
        if (error == net::error::would_block)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        if (error)
            break;
        answer.append(chunk, n);
        const auto head_end = answer.find("\r\n\r\n");
        const auto length_at = answer.find("Content-Length: ");
        // 4 skips the blank line and 16 the text "Content-Length: ". With the head ending at 100
        // and a length of 20, the answer is complete at 124 bytes. A match beyond the head belongs
        // to the body and is not used.
        if (head_end != std::string::npos && length_at != std::string::npos && length_at < head_end &&
            answer.size() >= head_end + 4 + std::stoul(answer.substr(length_at + 16)))
            break;
    }
    return answer;
}

// In "HTTP/1.1 413" the status is the three characters from index 9. An answer too short to hold
// one gives 0, which equals no expected status.
unsigned status_of(const std::string& answer)
{
    return answer.size() > 12 ? unsigned(std::stoi(answer.substr(9, 3))) : 0;
}

// Parses without throwing: a body that is not JSON gives a discarded value, and an answer without
// a complete head gives null.
json envelope_of(const std::string& answer)
{
    const auto start = answer.find("\r\n\r\n");
    return start == std::string::npos ? json() : json::parse(answer.substr(start + 4), nullptr, false);
}

struct Served
{
    Served() : server(*t.app)
    {
        // Port 0 lets the system pick a free port, so the real numbers are known only after the
        // start.
        auto started = server.start(0, 0, 2);
        if (!started)
            throw std::runtime_error(started.error().message);
    }
    std::string host() const { return "Host: 127.0.0.1:" + std::to_string(server.port()) + "\r\n"; }

    // Has to stay above server, which is built on this app and, as the later member, is destroyed
    // first.
    TestApp t;
    http::Server server;
};

TEST(ServerLimits, OversizeAndMalformedRequestsGetAnAnswerNotASilentClose)
{
    Served s;
    const std::string big_header(20 * 1024, 'x');
    struct Case
    {
        std::string name;
        std::string request;
        unsigned status;
    };
    // The first case declares 4194305 bytes, one more than 4 MiB, but sends a single one, so the
    // 413 has to follow from the declared length.
    const Case cases[] = {
        {"body over 4 MiB",
         "POST /api/feedback/submit HTTP/1.1\r\n" + s.host() +
             "Content-Type: application/json\r\nContent-Length: " + std::to_string(4 * 1024 * 1024 + 1) + "\r\n\r\n{",
         413},
        {"headers over the limit", "GET /api/launch HTTP/1.1\r\n" + s.host() + "X-Big: " + big_header + "\r\n\r\n",
         431},
        {"a broken request line", "GET /api/launch HTTP/9\r\n" + s.host() + "\r\n", 400},
        {"a broken content length", "POST /api/launch HTTP/1.1\r\n" + s.host() + "Content-Length: x\r\n\r\n", 400},
    };
    for (const auto& c : cases)
    {
        const std::string answer = exchange(s.server.port(), c.request);
        EXPECT_EQ(status_of(answer), c.status) << c.name << ": " << answer.substr(0, 80);
        EXPECT_EQ(envelope_of(answer)["code"], int(c.status)) << c.name;
    }
}

TEST(ServerLimits, TheUploadRouteTakesMediaSizedBodies)
{
    Served s;
    // 5 MiB is above the 4 MiB that the feedback route takes, so the same bytes must fare
    // differently on the two routes.
    const std::string body(5 * 1024 * 1024, 'x');
    auto post = [&](const std::string& path)
    {
        return status_of(exchange(s.server.port(), "POST " + path + " HTTP/1.1\r\n" + s.host() +
                                                       "Content-Type: multipart/form-data; boundary=b\r\n"
                                                       "Content-Length: " +
                                                       std::to_string(body.size()) + "\r\n\r\n" + body));
    };
    EXPECT_EQ(post("/oss"), 400u) << "read whole, then refused as a malformed form";
    EXPECT_EQ(post("/api/feedback/submit"), 413u);
}

TEST(ServerLimits, AHandlerExceptionIsA500AndTheServerKeepsServing)
{
    Served s;
    // The throwing route is called on the control port, so the Host line names that port and not
    // the one from host().
    const std::string control_host = "Host: 127.0.0.1:" + std::to_string(s.server.control_port()) + "\r\n";
    const std::string failing = "POST /test/write-then-throw HTTP/1.1\r\n" + control_host + "Connection: close\r\n\r\n";
    EXPECT_EQ(status_of(exchange(s.server.control_port(), failing)), 500u);
    const std::string read = "GET /api/launch HTTP/1.1\r\n" + s.host() + "Connection: close\r\n\r\n";
    // Sent over a new connection to the other port, so a 200 shows that the exception cost no more
    // than its own request.
    EXPECT_EQ(status_of(exchange(s.server.port(), read)), 200u);
}

} // namespace
} // namespace lurq::devserver::testing
