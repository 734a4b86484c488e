/*
 * Runs the WebSocket endpoint of a live server with real client sockets, covering the handshake,
 * the ready frame, pings, pushed events, acks and the controls that make the server misbehave.
 * LiveServer starts a strict app on loopback and signs in two users; its open connects a WsClient
 * and reads past the ready frame, so the next read yields the first frame that the test caused.
 * Control calls go to the app directly and not over the socket. An answer names the client frame
 * it belongs to in ackId.
 */
#include <gtest/gtest.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include "http/server.hpp"
#include "test_support.hpp"

namespace lurq::devserver::testing
{
namespace
{

namespace beast = boost::beast;
namespace net = boost::asio;
namespace websocket = beast::websocket;
using nlohmann::json;

// What strict mode accepts on a handshake; the same query without clientType is refused with 400.
constexpr const char* k_query = "?version=1.11.1&clientType=desktop&imBigOctopus=1";

/// A small blocking client; each read gives up after a generous bound so a missing frame fails instead of hanging.
class WsClient
{
  public:
    /// The HTTP status of the handshake (101 when it opened).
    unsigned connect(uint16_t port, const std::vector<std::string>& protocols, const std::string& query = k_query)
    {
        beast::get_lowest_layer(m_ws).connect(net::ip::tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
        std::string offered;
        for (const auto& protocol : protocols)
            offered += (offered.empty() ? "" : ", ") + protocol;
        // Beast builds the upgrade request itself, so the header has to be added through this
        // hook. The list is captured by value because the stream keeps the hook after connect has
        // returned.
        m_ws.set_option(websocket::stream_base::decorator(
            [offered](websocket::request_type& request)
            {
                if (!offered.empty())
                    request.set(beast::http::field::sec_websocket_protocol, offered);
            }));
        websocket::response_type response;
        beast::error_code error;
        // Taking the error as an argument keeps a refused handshake from throwing, so its status
        // can be returned and compared.
        m_ws.handshake(response, "127.0.0.1:" + std::to_string(port), "/ws" + query, error);
        selected = std::string(response[beast::http::field::sec_websocket_protocol]);
        return response.result_int();
    }

    /// The handshake's status and chosen subprotocol, read as plain HTTP so refusals show their status.
    static std::pair<unsigned, std::string> probe(uint16_t port, const std::vector<std::string>& protocols,
                                                  const std::string& query = k_query)
    {
        net::io_context io;
        beast::tcp_stream stream(io);
        stream.connect(net::ip::tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
        beast::http::request<beast::http::empty_body> request(beast::http::verb::get, "/ws" + query, 11);
        request.set(beast::http::field::host, "127.0.0.1:" + std::to_string(port));
        // Together with the version and key below, these headers turn a plain GET into a WebSocket
        // handshake.
        request.set(beast::http::field::connection, "Upgrade");
        request.set(beast::http::field::upgrade, "websocket");
        request.set(beast::http::field::sec_websocket_version, "13");
        request.set(beast::http::field::sec_websocket_key, "dGhlIHNhbXBsZSBub25jZQ==");
        std::string offered;
        for (const auto& protocol : protocols)
            offered += (offered.empty() ? "" : ", ") + protocol;
        if (!offered.empty())
            request.set(beast::http::field::sec_websocket_protocol, offered);
        beast::http::write(stream, request);
        beast::flat_buffer buffer;
        beast::http::response_parser<beast::http::string_body> parser;
        // Tells the parser to expect no body, so it is finished after the headers for a 101 as
        // well as for a refusal.
        parser.skip(true);
        beast::http::read_header(stream, buffer, parser);
        const auto& response = parser.get();
        return {response.result_int(), std::string(response[beast::http::field::sec_websocket_protocol])};
    }

    /// The next frame, or null when the server closed the socket.
    json read()
    {
        beast::flat_buffer buffer;
        beast::error_code error;
        bool done = false;
        // The handler writes to locals of this method, so read must not return before the handler
        // has run.
        m_ws.async_read(buffer,
                        [&](beast::error_code e, std::size_t)
                        {
                            error = e;
                            done = true;
                        });
        // A context that ran out of work stays stopped, so it needs a restart before each run;
        // without it the run would return at once.
        m_io.restart();
        m_io.run_for(std::chrono::seconds(10));
        if (!done)
        {
            // Cancelling makes the pending read finish with an error, and the second run delivers
            // its handler while the locals still exist. Returning straight after the timeout would
            // leave the handler with dangling references.
            beast::get_lowest_layer(m_ws).cancel();
            m_io.restart();
            m_io.run();
            ADD_FAILURE() << "no frame arrived";
            return nullptr;
        }
        // No failure is recorded here, because some tests expect the server to close. A timeout
        // also gives null but has already failed the test.
        if (error)
            return nullptr;
        return json::parse(beast::buffers_to_string(buffer.data()));
    }

    void send(const json& frame) { m_ws.write(net::buffer(frame.dump())); }

    std::string selected;

  private:
    // Has to stay above m_ws, which is built on it.
    net::io_context m_io;
    websocket::stream<beast::tcp_stream> m_ws{m_io};
};

// The payload is left out altogether when it is null, as in a bare ping; ts is a fixed value.
json client_frame(const std::string& type, const std::string& msg_id, json payload = nullptr)
{
    json frame = {{"version", 1}, {"type", type}, {"msgId", msg_id}, {"ts", 1}};
    if (!payload.is_null())
        frame["payload"] = payload;
    return frame;
}

struct LiveServer
{
    LiveServer() : t(strict()), server(*t.app)
    {
        auto started = server.start(0, 0, 2);
        if (!started)
            throw std::runtime_error(started.error().message);
        mira = t.sign_in("100001")["accessToken"];
        theo = t.sign_in("100002")["accessToken"];
    }

    // Static because the constructor calls it before the first member exists.
    static app::Options strict()
    {
        app::Options options;
        options.strict = true;
        return options;
    }

    // Hands back the data alone, so a test that needs the envelope code has to call t itself.
    json control(const std::string& method, const std::string& target, const json& body = json::object())
    {
        return body_of(t.control(method, target, body.dump()))["data"];
    }

    /// An open socket for the token, past its ready frame.
    std::unique_ptr<WsClient> open(const std::string& token, json* ready = nullptr)
    {
        // Held by pointer because the io_context inside the client can be neither copied nor
        // moved.
        auto client = std::make_unique<WsClient>();
        EXPECT_EQ(client->connect(server.port(), {"brivane.im.v1", "bearer." + token}), 101u);
        json first = client->read();
        EXPECT_EQ(first["type"], "ready");
        if (ready)
            *ready = first;
        return client;
    }

    TestApp t;
    http::Server server;
    std::string mira;
    std::string theo;
};

TEST(Socket, HandshakeNeedsTheSubprotocolAndAValidTokenAndSelectsTheSubprotocol)
{
    LiveServer s;
    struct Case
    {
        std::string name;
        std::vector<std::string> protocols;
        std::string query;
        unsigned status;
    };
    // The order of the offered subprotocols does not matter. A missing app subprotocol is a 400
    // even with a valid token, while a missing or bad token is a 401.
    const Case cases[] = {
        {"both subprotocols", {"brivane.im.v1", "bearer." + s.mira}, k_query, 101},
        {"token first", {"bearer." + s.mira, "brivane.im.v1"}, k_query, 101},
        {"no token", {"brivane.im.v1"}, k_query, 401},
        {"bad token", {"brivane.im.v1", "bearer.x.y.z"}, k_query, 401},
        {"no app subprotocol", {"bearer." + s.mira}, k_query, 400},
        {"no subprotocols", {}, k_query, 400},
        {"strict query: web client",
         {"brivane.im.v1", "bearer." + s.mira},
         "?version=1.11.1&clientType=web&imBigOctopus=1",
         101},
        {"strict query: no clientType", {"brivane.im.v1", "bearer." + s.mira}, "?version=1.11.1&imBigOctopus=1", 400},
    };
    for (const auto& c : cases)
    {
        const auto [status, selected] = WsClient::probe(s.server.port(), c.protocols, c.query);
        EXPECT_EQ(status, c.status) << c.name;
        // A refusal must not name a subprotocol either.
        EXPECT_EQ(selected, c.status == 101 ? "brivane.im.v1" : "") << c.name;
    }
}

TEST(Socket, ReadyFrameCarriesTheConnectionAndTheChosenHeartbeat)
{
    LiveServer s;
    json ready;
    // Kept open to the end of the test, since the count of sockets below includes it.
    auto first = s.open(s.mira, &ready);
    EXPECT_TRUE(ready["connectionId"].is_string());
    EXPECT_EQ(ready["payload"]["data"]["heartbeatIntervalMs"], 25000);
    EXPECT_EQ(ready["payload"]["data"]["userId"], "100001");
    s.control("POST", "/ws/config", {{"heartbeatIntervalMs", 10000}});
    // The heartbeat is announced in the ready frame, so a new connection is opened to see the
    // changed interval.
    auto second = s.open(s.mira, &ready);
    EXPECT_EQ(ready["payload"]["data"]["heartbeatIntervalMs"], 10000);
    EXPECT_EQ(s.control("GET", "/ws/sockets").size(), 2u);
    const json presence = body_of(s.t.call_as(s.mira, "GET", "/api/me/desktop-presence?" + common_query()))["data"];
    // Two open sockets of the same client type appear as one entry.
    EXPECT_EQ(presence, (json{{"online", true}, {"clientTypes", {"desktop"}}}));
}

TEST(Socket, PingsAreAnsweredUntilTheControlStopsIt)
{
    LiveServer s;
    auto client = s.open(s.mira);
    client->send(client_frame("ping", "p1", {{"data", {{"sequence", "1"}, {"appState", "bg"}}}}));
    json answer = client->read();
    EXPECT_EQ(answer["type"], "ack");
    EXPECT_EQ(answer["ackId"], "p1");

    s.control("POST", "/ws/config", {{"answerPings", false}});
    client->send(client_frame("ping", "p2", {{"data", {{"sequence", "2"}, {"appState", "bg"}}}}));
    // A missing answer cannot be read, so an event follows the ping: if the next frame answers e1,
    // the ping p2 was passed over.
    client->send(client_frame("event", "e1", {{"event", "x.test"}, {"data", nullptr}}));
    answer = client->read();
    EXPECT_EQ(answer["ackId"], "e1") << "the second ping must go unanswered";
    const json sockets = s.control("GET", "/ws/sockets");
    // The ping that got no answer is still counted.
    EXPECT_EQ(sockets[0]["pings"], 2);
    EXPECT_EQ(sockets[0]["appState"], "bg");
}

TEST(Socket, PushedEventsReachEverySocketOfTheUserAndItsAcksAreRecorded)
{
    LiveServer s;
    auto first = s.open(s.mira);
    auto second = s.open(s.mira);
    auto other = s.open(s.theo);
    const json pushed =
        s.control("POST", "/ws/push", {{"userNo", "100001"}, {"event", "im.outbox"}, {"data", {{"eventType", "X"}}}});
    // Counts sockets and not users: Mira has two open, and Theo's is left out.
    EXPECT_EQ(pushed["delivered"], 2);
    for (auto* client : {first.get(), second.get()})
    {
        const json frame = client->read();
        EXPECT_EQ(frame["type"], "event");
        EXPECT_EQ(frame["msgId"], pushed["msgId"]);
        EXPECT_EQ(frame["payload"]["event"], "im.outbox");
        EXPECT_EQ(frame["payload"]["data"]["eventType"], "X");
    }
    // A msgId given as null produces a frame without that field. Theo's next frame is this one, so
    // the push to Mira did not reach him.
    s.control("POST", "/ws/push", {{"userNo", "100002"}, {"event", "friend.request.updated"}, {"msgId", nullptr}});
    const json own = other->read();
    EXPECT_EQ(own["payload"]["event"], "friend.request.updated");
    EXPECT_FALSE(own.contains("msgId"));

    first->send(client_frame("ack", "a1", {{"data", {{"messageId", pushed["msgId"]}}}}));
    // An ack gets no answer of its own, so a ping follows it. Once the ping is answered, the ack
    // before it has been handled and the list can be read without a wait.
    first->send(client_frame("ping", "p1"));
    first->read();
    const json acks = s.control("GET", "/ws/acks");
    ASSERT_EQ(acks.size(), 1u);
    EXPECT_EQ(acks[0]["messageId"], pushed["msgId"]);
    EXPECT_EQ(acks[0]["userNo"], "100001");
}

TEST(Socket, ClientEventsAreAckedOrNackedByIdAsTheRulesSay)
{
    LiveServer s;
    auto client = s.open(s.mira);
    // The first rule refuses one event and is then used up; the second has no times and only
    // delays the answer by 200 ms.
    s.control("POST", "/ws/event-rules",
              {{"rules",
                {{{"event", "x.fail"}, {"nackCode", "RATE_LIMITED"}, {"nackMessage", "slow down"}, {"times", 1}},
                 {{"event", "x.slow"}, {"delayMs", 200}}}}});
    struct Case
    {
        std::string id;
        std::string event;
        std::string type;
        std::string code;
    };
    // e2 and e3 send the same event: the first uses up the single nack, so the second is acked
    // like an event that has no rule.
    const Case cases[] = {
        {"e1", "x.plain", "ack", ""},
        {"e2", "x.fail", "nack", "RATE_LIMITED"},
        {"e3", "x.fail", "ack", ""},
    };
    for (const auto& c : cases)
    {
        client->send(client_frame("event", c.id, {{"event", c.event}, {"data", {{"n", 1}}}}));
        const json answer = client->read();
        EXPECT_EQ(answer["type"], c.type) << c.id;
        EXPECT_EQ(answer["ackId"], c.id);
        if (c.type == "nack")
        {
            EXPECT_EQ(answer["payload"]["data"], (json{{"code", c.code}, {"message", "slow down"}}));
        }
        else
        {
            // An ack carries a sequence number where a nack carries a code and a message.
            EXPECT_TRUE(answer["payload"]["data"]["seq"].is_number()) << c.id;
        }
    }
    // A held-back answer comes after the answer to a later frame.
    client->send(client_frame("event", "slow-1", {{"event", "x.slow"}}));
    client->send(client_frame("ping", "p9"));
    EXPECT_EQ(client->read()["ackId"], "p9");
    EXPECT_EQ(client->read()["ackId"], "slow-1");
}

TEST(Socket, UpgradesCanBeRefusedNTimesAndSocketsDropped)
{
    LiveServer s;
    s.control("POST", "/ws/config", {{"refuseUpgrades", 2}});
    // The same valid handshake three times: the two refusals are spent on the first two, and the
    // third opens.
    for (unsigned expected : {503u, 503u, 101u})
        EXPECT_EQ(WsClient::probe(s.server.port(), {"brivane.im.v1", "bearer." + s.mira}).first, expected);
    // Opened only after the refusals are spent, since this handshake would otherwise get a 503
    // itself.
    auto client = s.open(s.theo);
    EXPECT_EQ(s.control("POST", "/ws/drop", {{"userNo", "100002"}})["closed"], 1);
    // Null without a recorded failure means that the server closed the socket; one left open would
    // run into the time limit of read.
    EXPECT_TRUE(client->read().is_null());
}

TEST(Socket, AClientThatStopsReadingIsClosedAndForgotten)
{
    LiveServer s;
    // 64 KiB is the size of two of the fillers below, so the queue overflows soon after the kernel
    // stops taking data.
    s.control("POST", "/ws/config", {{"queueLimitBytes", 64 * 1024}});
    auto reader = s.open(s.theo);
    auto stalled = s.open(s.mira); // reads its ready frame, then nothing more
    // Counts the user's sockets as the server lists them; each match adds 1 through the conversion
    // from bool.
    auto live = [&](const std::string& user)
    {
        int count = 0;
        for (const auto& socket : s.control("GET", "/ws/sockets"))
            count += socket["userNo"] == user;
        return count;
    };
    ASSERT_EQ(live("100001"), 1);
    // At 32 KiB a push, the 4000 rounds allowed below come to 125 MiB at the most.
    const std::string filler(32 * 1024, 'x');
    // The kernel's buffers take a few megabytes first; the bound only keeps a runaway test from hanging.
    for (int i = 0; i < 4000 && live("100001") > 0; ++i)
    {
        s.control("POST", "/ws/push", {{"userNo", "100001"}, {"event", "fill"}, {"data", filler}});
        // Pauses after rounds 19, 39 and so on, giving the server's threads time to write and to
        // notice the full queue.
        if (i % 20 == 19)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(live("100001"), 0);
    // The limit acts on the one socket that fell behind: Theo's stays open, and the push below
    // still reaches him.
    EXPECT_EQ(live("100002"), 1);
    s.control("POST", "/ws/push", {{"userNo", "100002"}, {"event", "still.here"}, {"data", 1}});
    EXPECT_EQ(reader->read()["payload"]["event"], "still.here");
    const json unacked = s.control("GET", "/ws/unacked");
    ASSERT_FALSE(unacked.empty());
    // Looks only at the newest entry, because fillers that Mira never acked may stand before it.
    EXPECT_EQ(unacked.back()["event"], "still.here");
}

} // namespace
} // namespace lurq::devserver::testing
