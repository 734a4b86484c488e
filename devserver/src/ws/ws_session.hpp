#pragma once

#include <deque>
#include <memory>
#include <string>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include "ws/hub.hpp"

namespace lurq::devserver::app
{
class App;
}

namespace lurq::devserver::ws
{

/// One accepted realtime socket. Everything runs on the socket's strand; writes go through a queue with one
/// write (or the close) in flight. The hub keeps the session alive from the accept until the socket ends. A peer
/// that stops reading lets the queue grow; past `queue_limit_bytes` the socket is dropped from the hub and closed.
class WsSession : public Socket, public std::enable_shared_from_this<WsSession>
{
  public:
    WsSession(boost::asio::ip::tcp::socket socket, app::App& app, std::string user_no, std::string client_type,
              std::string version, int64_t queue_limit_bytes);

    /// Completes the upgrade of `request` (already checked), answering with the "brivane.im.v1" subprotocol.
    void run(boost::beast::http::request<boost::beast::http::string_body> request);

    void send(Frame frame) override;
    void close() override;

  private:
    void on_accept(boost::beast::error_code error);
    void do_read();
    void on_read(boost::beast::error_code error, std::size_t bytes);
    void enqueue(Frame frame);
    void overflow();
    void write_next();
    void on_write(boost::beast::error_code error, std::size_t bytes);
    void finish();

    boost::beast::websocket::stream<boost::beast::tcp_stream> m_ws;
    boost::beast::flat_buffer m_buffer;
    std::deque<Frame> m_queue;
    Frame m_in_flight;
    int64_t m_queued_bytes = 0;
    int64_t m_queue_limit_bytes;
    bool m_writing = false;
    bool m_close_pending = false;
    bool m_closed = false;
    app::App& m_app;
    std::string m_user_no;
    std::string m_client_type;
    std::string m_version;
    std::string m_connection_id;
};

} // namespace lurq::devserver::ws
