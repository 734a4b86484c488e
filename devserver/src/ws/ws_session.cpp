#include "ws/ws_session.hpp"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>

#include "app/app.hpp"

namespace lurq::devserver::ws
{

namespace beast = boost::beast;
namespace net = boost::asio;
namespace websocket = beast::websocket;

constexpr const char* k_subprotocol = "brivane.im.v1";

WsSession::WsSession(net::ip::tcp::socket socket, app::App& app, std::string user_no, std::string client_type,
                     std::string version)
    : m_ws(std::move(socket)),
      m_app(app),
      m_user_no(std::move(user_no)),
      m_client_type(std::move(client_type)),
      m_version(std::move(version))
{
}

void WsSession::run(beast::http::request<beast::http::string_body> request)
{
    beast::get_lowest_layer(m_ws).expires_never();
    m_ws.read_message_max(1024 * 1024);
    m_ws.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
    m_ws.set_option(websocket::stream_base::decorator(
        [](websocket::response_type& response)
        { response.set(beast::http::field::sec_websocket_protocol, k_subprotocol); }));
    m_ws.async_accept(request, beast::bind_front_handler(&WsSession::on_accept, shared_from_this()));
}

void WsSession::on_accept(beast::error_code error)
{
    if (error)
        return;
    m_connection_id = m_app.hub().add(shared_from_this(), m_user_no, m_client_type, m_version, m_app.now_ms());
    enqueue(m_app.hub().ready_frame(m_connection_id, m_app.now_ms()));
    do_read();
}

void WsSession::do_read()
{
    m_ws.async_read(m_buffer, beast::bind_front_handler(&WsSession::on_read, shared_from_this()));
}

void WsSession::on_read(beast::error_code error, std::size_t)
{
    if (error)
    {
        finish();
        return;
    }
    const std::string text = beast::buffers_to_string(m_buffer.data());
    m_buffer.consume(m_buffer.size());
    for (auto& reply : m_app.hub().on_client_text(m_connection_id, text, m_app.now_ms()))
    {
        if (reply.delay_ms <= 0)
        {
            enqueue(std::move(reply.text));
            continue;
        }
        auto timer =
            std::make_shared<net::steady_timer>(m_ws.get_executor(), std::chrono::milliseconds(reply.delay_ms));
        timer->async_wait([self = shared_from_this(), timer, text = std::move(reply.text)](beast::error_code) mutable
                          { self->enqueue(std::move(text)); });
    }
    do_read();
}

void WsSession::send(std::string text)
{
    net::post(m_ws.get_executor(),
              [self = shared_from_this(), text = std::move(text)]() mutable { self->enqueue(std::move(text)); });
}

void WsSession::close()
{
    net::post(m_ws.get_executor(),
              [self = shared_from_this()]
              {
                  if (self->m_closed)
                      return;
                  self->m_close_pending = true;
                  if (!self->m_writing)
                      self->write_next();
              });
}

void WsSession::enqueue(std::string text)
{
    if (m_closed || m_close_pending)
        return;
    m_queue.push_back(std::move(text));
    if (!m_writing)
        write_next();
}

void WsSession::write_next()
{
    if (m_queue.empty())
    {
        if (m_close_pending && !m_closed)
        {
            m_closed = true;
            m_writing = true;
            m_ws.async_close(websocket::close_code::normal,
                             [self = shared_from_this()](beast::error_code) { self->m_writing = false; });
        }
        return;
    }
    m_writing = true;
    m_ws.text(true);
    m_ws.async_write(net::buffer(m_queue.front()), beast::bind_front_handler(&WsSession::on_write, shared_from_this()));
}

void WsSession::on_write(beast::error_code error, std::size_t)
{
    m_writing = false;
    if (error)
    {
        m_queue.clear();
        return;
    }
    m_queue.pop_front();
    write_next();
}

void WsSession::finish()
{
    m_closed = true;
    m_queue.clear();
    if (!m_connection_id.empty())
        m_app.hub().remove(m_connection_id);
}

} // namespace lurq::devserver::ws
