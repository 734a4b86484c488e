/*
 * Sends hand-written HTTP requests over real TCP connections to a LoopbackListener and compares
 * the replies byte for byte. RunningListener opens the port and runs wait_for_callback on a second
 * thread while the test acts as the client. A rejected request gets the 400 reply and the wait
 * goes on; an accepted one gets the 200 reply and ends the wait with a code or an error. The
 * remaining tests cover silent clients, foreign peers, cancel and time limit, and the loopback
 * address check itself.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <future>
#include <netinet/in.h>

#include "desktop_auth/loopback_listener.hpp"
#include "desktop_auth/raw_socket.hpp"

namespace lurq::desktop_auth
{
namespace
{

using testing::raw_exchange;

// State and path are in mixed case, so a listener that lower-cased the request before comparing
// would fail the valid rows.
constexpr const char* k_state = "S7aTe";
constexpr const char* k_path = "/oauth/PaTh";

// The reply is compared whole, headers and their order included. Content-Length is the byte count
// of the last line, here 42, and has to change with that text.
const std::string k_ok_reply = "HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: 42\r\n"
                               "Cache-Control: no-store\r\nReferrer-Policy: no-referrer\r\n"
                               "Content-Security-Policy: default-src 'none'\r\nConnection: close\r\n\r\n"
                               "You can close this tab and return to Lurq.";
// Every rejected request must get this same text, so the reply does not tell which check failed.
const std::string k_bad_reply = "HTTP/1.1 400 Bad Request\r\nContent-Type: text/plain; charset=utf-8\r\n"
                                "Content-Length: 55\r\nCache-Control: no-store\r\nReferrer-Policy: no-referrer\r\n"
                                "Content-Security-Policy: default-src 'none'\r\nConnection: close\r\n\r\n"
                                "Invalid sign-in callback. Return to Lurq and try again.";

std::string replace_all(std::string text, const std::string& from, const std::string& to)
{
    // The search resumes behind the inserted text, so a replacement that itself contains the
    // searched text is not replaced again.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

/// A request template: {host} becomes the listener's host.
std::string request_for(const std::string& pattern, const std::string& host)
{
    return replace_all(pattern, "{host}", host);
}

// The host includes a port that is known only once a listener is open, so the requests are kept as
// patterns and filled in for each listener.
const std::string k_valid = "GET /oauth/PaTh?state=S7aTe&code=C0de HTTP/1.1\r\nHost: {host}\r\n\r\n";

/// A listener whose wait runs on its own thread, as the sign-in runs it.
struct RunningListener
{
    // Members are initialised in declaration order, so the listener must stand before host and
    // port, which are read from it. value() throws if no port could be opened.
    LoopbackListener listener = std::move(LoopbackListener::open().value());
    std::string host = listener.host();
    std::uint16_t port = listener.port();
    // The worker thread uses cancel and limits through this object, so both must live until the
    // wait has ended; the destructor sees to that.
    CancelSignal cancel;
    SignInLimits limits;
    std::future<util::result<std::string>> outcome;

    explicit RunningListener(SignInLimits given = {}, PeerCheck peer_check = {}) : limits(given)
    {
        // The check is installed before the worker starts, so the two threads never touch it at
        // the same time. An empty one leaves the listener as it was opened.
        if (peer_check)
            listener.set_peer_check(std::move(peer_check));
        // launch::async forces a thread of its own. A deferred task would not begin to wait until
        // someone called get, and the test's client would get no reply.
        outcome = std::async(std::launch::async,
                             [this] {
                                 return listener.wait_for_callback({host, k_path, k_state}, limits, StopToken{&cancel});
                             });
    }
    // Firing the signal lets the wait end even when a test leaves early. After get() the future is
    // no longer valid and must not be waited on, hence the check.
    ~RunningListener()
    {
        cancel.fire();
        if (outcome.valid())
            outcome.wait();
    }
};

struct CallbackCase
{
    const char* name;
    std::string request;
    // Selects the expected reply, 200 or 400. A well-formed refusal such as access_denied counts
    // as accepted, because it ends the wait too.
    bool accepted;
    /// The code, or the error code that ends the wait; empty when the loop must go on.
    std::string result;
};

TEST(LoopbackListener, AnswersEachRawRequestAndEndsOnlyOnAValidOutcome)
{
    // Header names match in any case and blanks around the value are dropped, but a blank before
    // the colon is refused. The code is form-decoded: "a%2Fb+c" becomes "a/b c". In the 8193-byte
    // row the request line takes 16 bytes, so 8177 letters fill it up. In the UTF-8 row 0xC3 opens
    // a two-byte sequence that 0x28 cannot continue.
    const CallbackCase cases[] = {
        {"valid", k_valid, true, "C0de"},
        {"host in capitals", "GET /oauth/PaTh?state=S7aTe&code=C0de HTTP/1.1\r\nHOST: {host}\r\n\r\n", true, "C0de"},
        {"host value padded", "GET /oauth/PaTh?code=C0de&state=S7aTe HTTP/1.1\r\nhOsT:  {host} \t\r\n\r\n", true,
         "C0de"},
        {"decoded code", "GET /oauth/PaTh?state=S7aTe&code=a%2Fb+c HTTP/1.1\r\nHost: {host}\r\n\r\n", true, "a/b c"},
        {"access denied", "GET /oauth/PaTh?state=S7aTe&error=access_denied HTTP/1.1\r\nHost: {host}\r\n\r\n", true,
         "cancelled"},
        {"other error", "GET /oauth/PaTh?state=S7aTe&error=server_error HTTP/1.1\r\nHost: {host}\r\n\r\n", true,
         "provider_denied"},
        {"localhost host", "GET /oauth/PaTh?state=S7aTe&code=C0de HTTP/1.1\r\nHost: localhost:1\r\n\r\n", false, ""},
        {"two host lines", "GET /oauth/PaTh?state=S7aTe&code=C0de HTTP/1.1\r\nHost: {host}\r\nHost: {host}\r\n\r\n",
         false, ""},
        {"space before colon", "GET /oauth/PaTh?state=S7aTe&code=C0de HTTP/1.1\r\nHost : {host}\r\n\r\n", false, ""},
        {"no host", "GET /oauth/PaTh?state=S7aTe&code=C0de HTTP/1.1\r\n\r\n", false, ""},
        {"other path token", "GET /oauth/0ther?state=S7aTe&code=C0de HTTP/1.1\r\nHost: {host}\r\n\r\n", false, ""},
        {"fragment", "GET /oauth/PaTh?state=S7aTe&code=C0de#x HTTP/1.1\r\nHost: {host}\r\n\r\n", false, ""},
        {"two spaces", "GET  /oauth/PaTh?state=S7aTe&code=C0de HTTP/1.1\r\nHost: {host}\r\n\r\n", false, ""},
        {"post", "POST /oauth/PaTh?state=S7aTe&code=C0de HTTP/1.1\r\nHost: {host}\r\n\r\n", false, ""},
        {"http 1.0", "GET /oauth/PaTh?state=S7aTe&code=C0de HTTP/1.0\r\nHost: {host}\r\n\r\n", false, ""},
        {"state twice", "GET /oauth/PaTh?state=S7aTe&state=S7aTe&code=C0de HTTP/1.1\r\nHost: {host}\r\n\r\n", false,
         ""},
        {"state empty", "GET /oauth/PaTh?state=&code=C0de HTTP/1.1\r\nHost: {host}\r\n\r\n", false, ""},
        {"wrong state", "GET /oauth/PaTh?state=other&code=C0de HTTP/1.1\r\nHost: {host}\r\n\r\n", false, ""},
        {"error with code", "GET /oauth/PaTh?state=S7aTe&error=access_denied&code=C HTTP/1.1\r\nHost: {host}\r\n\r\n",
         false, ""},
        {"error twice", "GET /oauth/PaTh?state=S7aTe&error=a&error=b HTTP/1.1\r\nHost: {host}\r\n\r\n", false, ""},
        {"empty error", "GET /oauth/PaTh?state=S7aTe&error=&code=C0de HTTP/1.1\r\nHost: {host}\r\n\r\n", false, ""},
        {"code twice", "GET /oauth/PaTh?state=S7aTe&code=a&code=b HTTP/1.1\r\nHost: {host}\r\n\r\n", false, ""},
        {"no code", "GET /oauth/PaTh?state=S7aTe HTTP/1.1\r\nHost: {host}\r\n\r\n", false, ""},
        {"8193 bytes without blank line", std::string("GET / HTTP/1.1\r\n").append(8193 - 16, 'a'), false, ""},
        {"invalid utf-8", "GET /oauth/PaTh?state=S7aTe&code=C0de HTTP/1.1\r\nHost: {host}\r\nX: \xc3\x28\r\n\r\n",
         false, ""},
        {"closed before blank line", "GET /oauth/PaTh?state=S7aTe&code=C0de HTTP/1.1\r\nHost: {host}\r\n", false, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each row needs a fresh listener, as an accepted request ends the wait and closes the
        // port.
        RunningListener running;
        const std::string request = request_for(c.request, running.host);
        const std::string reply = raw_exchange(running.port, request);
        EXPECT_EQ(reply, c.accepted ? k_ok_reply : k_bad_reply);
        if (!c.accepted)
        {
            // The loop goes on: a valid callback afterwards still ends it.
            EXPECT_EQ(raw_exchange(running.port, request_for(k_valid, running.host)), k_ok_reply);
        }
        const auto outcome = running.outcome.get();
        const std::string got = outcome ? *outcome : outcome.error().code;
        // A rejected row must end with "C0de" from the valid request sent after it, which shows
        // that the rejected one left no result behind.
        EXPECT_EQ(got, c.accepted ? c.result : "C0de");
        EXPECT_TRUE(testing::port_refuses(running.port));
    }
}

} // namespace
} // namespace lurq::desktop_auth

namespace lurq::desktop_auth
{
namespace
{

TEST(LoopbackListener, AnswersASilentConnectionWith400AndKeepsServing)
{
    SignInLimits limits;
    // The short read limit lets the test finish quickly. The client sends nothing and does not
    // half-close, so only this limit can bring on the 400.
    limits.callback_read = std::chrono::milliseconds(100);
    RunningListener running(limits);
    testing::RawClient silent(running.port);
    EXPECT_EQ(silent.read_to_end(), k_bad_reply);
    EXPECT_EQ(raw_exchange(running.port, request_for(k_valid, running.host)), k_ok_reply);
    EXPECT_EQ(running.outcome.get().value(), "C0de");
}

TEST(LoopbackListener, ClosesOnAPeerThatIsNotLoopbackWithoutAReply)
{
    // The first peer plays one from another machine; the listener must drop it unanswered and go on.
    std::atomic<int> seen{0};
    // seen++ yields the old value: 0 > 0 refuses the first peer and 1 > 0 admits the second. seen
    // is declared before running because the worker uses it until running has been destroyed.
    RunningListener running({}, [&](const sockaddr*, socklen_t) { return seen++ > 0; });
    // An empty string means that the connection was closed without a single byte of reply.
    EXPECT_EQ(raw_exchange(running.port, request_for(k_valid, running.host)), "");
    EXPECT_EQ(raw_exchange(running.port, request_for(k_valid, running.host)), k_ok_reply);
    EXPECT_EQ(running.outcome.get().value(), "C0de");
}

TEST(LoopbackListener, StopsAndClosesThePortOnCancelOrLimit)
{
    struct Case
    {
        const char* name;
        bool cancel;
        const char* code;
    };
    for (const Case c : {Case{"cancel", true, "cancelled"}, Case{"limit", false, "timeout"}})
    {
        SCOPED_TRACE(c.name);
        auto listener = LoopbackListener::open();
        ASSERT_TRUE(listener);
        const auto port = listener->port();
        CancelSignal cancel;
        // Each row leaves just one way to end: the cancel row has no reachable deadline, and the
        // limit row never fires its signal.
        const auto limit = c.cancel ? Clock::time_point::max() : Clock::now() + std::chrono::milliseconds(50);
        auto outcome = std::async(
            std::launch::async,
            [&] {
                // The lambda borrows the locals of this loop pass, so get() below must return
                // before they go out of scope.
                return listener->wait_for_callback({listener->host(), k_path, k_state}, {}, StopToken{&cancel, limit});
            });
        // The signal may fire before the worker has reached its wait, and the result must be
        // "cancelled" in that case too.
        if (c.cancel)
            cancel.fire();
        const auto result = outcome.get();
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().code, c.code);
        // The listener object still exists here, so it is the end of the wait, not the destructor,
        // that has to close the port.
        EXPECT_TRUE(testing::port_refuses(port));
    }
}

TEST(LoopbackPeer, OnlyLoopbackAddressesCount)
{
    struct Case
    {
        const char* address;
        bool loopback;
    };
    const Case cases[] = {{"127.0.0.1", true}, {"127.200.3.4", true}, {"10.0.0.1", false},        {"128.0.0.1", false},
                          {"::1", true},       {"::2", false},        {"::ffff:127.0.0.1", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.address);
        // sockaddr_storage is large enough and suitably aligned for both address families, and
        // zeroing it leaves the port and the other unused fields defined.
        sockaddr_storage storage{};
        socklen_t length = 0;
        // Only IPv6 text contains a colon, so this picks the address family. The length passed on
        // is that of the concrete type, not of the storage.
        if (std::string_view(c.address).find(':') == std::string_view::npos)
        {
            auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
            v4->sin_family = AF_INET;
            ASSERT_EQ(inet_pton(AF_INET, c.address, &v4->sin_addr), 1);
            length = sizeof(sockaddr_in);
        }
        else
        {
            auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
            v6->sin6_family = AF_INET6;
            ASSERT_EQ(inet_pton(AF_INET6, c.address, &v6->sin6_addr), 1);
            length = sizeof(sockaddr_in6);
        }
        EXPECT_EQ(is_loopback_peer(reinterpret_cast<const sockaddr*>(&storage), length), c.loopback);
    }
}

} // namespace
} // namespace lurq::desktop_auth
