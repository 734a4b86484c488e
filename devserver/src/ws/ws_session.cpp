/*
 * Serves one websocket connection: it answers the upgrade, registers with the hub, then reads
 * client text in a loop and queues the hub's replies. Outgoing frames go through enqueue, which
 * counts their bytes and starts write_next when nothing is being written; on_write then takes the
 * next frame until the queue is empty. send and close post onto the stream's executor, where the
 * read and write handlers run too, so the queue and flags need no lock. Pending operations hold a
 * shared_ptr to the session, so a shared_ptr must own it before run is called.
 */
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
                     std::string version, int64_t queue_limit_bytes)
    : m_ws(std::move(socket)),
      m_queue_limit_bytes(queue_limit_bytes),
      m_app(app),
      m_user_no(std::move(user_no)),
      m_client_type(std::move(client_type)),
      m_version(std::move(version))
{
}

void WsSession::run(beast::http::request<beast::http::string_body> request)
{
    // The TCP layer's own timer is switched off because the websocket timeout option set below
    // does that job, and Beast expects only one of the two to be active.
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
    // The id must be stored before the ready frame and the first read, which both use it. A failed
    // upgrade returns earlier, so the hub never learns of that session.
    m_connection_id = m_app.hub().add(shared_from_this(), m_user_no, m_client_type, m_version, m_app.now_ms());
    enqueue(std::make_shared<const std::string>(m_app.hub().ready_frame(m_connection_id, m_app.now_ms())));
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
    // async_read appends to the buffer, so a message left in it would be glued to the front of the
    // next one.
    m_buffer.consume(m_buffer.size());
    std::vector<Reply> replies;
    // An exception costs only the replies to this one frame; the loop below then sees an empty
    // list and reading goes on.
    try
    {
        replies = m_app.hub().on_client_text(m_connection_id, text, m_app.now_ms());
    }
    catch (const std::exception& error)
    {
        m_app.log_note(std::string("a client frame could not be handled: ") + error.what());
    }
    for (auto& reply : replies)
    {
        auto frame = std::make_shared<const std::string>(std::move(reply.text));
        if (reply.delay_ms <= 0)
        {
            enqueue(std::move(frame));
            continue;
        }
        // The handler captures its own timer, since destroying the timer would cancel the wait. A
        // delayed reply joins the queue only when it fires, so later frames can go out before it,
        // and enqueue drops it if the session has closed by then.
        auto timer =
            std::make_shared<net::steady_timer>(m_ws.get_executor(), std::chrono::milliseconds(reply.delay_ms));
        timer->async_wait([self = shared_from_this(), timer, frame = std::move(frame)](beast::error_code) mutable
                          { self->enqueue(std::move(frame)); });
    }
    do_read();
}

void WsSession::send(Frame frame)
{
    net::post(m_ws.get_executor(),
              [self = shared_from_this(), frame = std::move(frame)]() mutable { self->enqueue(std::move(frame)); });
}

void WsSession::close()
{
    net::post(m_ws.get_executor(),
              [self = shared_from_this()]
              {
                  if (self->m_closed)
                      return;
                  // From here enqueue refuses new frames, but those already queued still go out.
                  // With a write running, on_write leads back to write_next, which sends the close
                  // once the queue is empty.
                  self->m_close_pending = true;
                  if (!self->m_writing)
                      self->write_next();
              });
}

void WsSession::enqueue(Frame frame)
{
    if (m_closed || m_close_pending)
        return;
    // The count covers the frame in flight as well as the queue. With a limit of 100, a 60-byte
    // frame being written and a new one of 50 make 110 and overflow; exactly 100 is still
    // accepted.
    m_queued_bytes += int64_t(frame->size());
    m_queue.push_back(std::move(frame));
    if (m_queued_bytes > m_queue_limit_bytes)
        return overflow();
    if (!m_writing)
        write_next();
}

void WsSession::overflow()
{
    m_app.log_note("socket " + m_connection_id + " of user " + m_user_no + " stopped reading (" +
                   std::to_string(m_queued_bytes) + " bytes waiting): closed");
    // The peer reads nothing, so a close frame would wait behind the queue forever: drop the connection itself.
    finish();
    beast::error_code ignored;
    beast::get_lowest_layer(m_ws).socket().close(ignored);
}

void WsSession::write_next()
{
    if (m_queue.empty())
    {
        if (m_close_pending && !m_closed)
        {
            // Setting both flags before async_close makes the close start once and keeps any other
            // write from starting beside it.
            m_closed = true;
            m_writing = true;
            m_ws.async_close(websocket::close_code::normal,
                             [self = shared_from_this()](beast::error_code) { self->m_writing = false; });
        }
        return;
    }
    m_writing = true;
    // The frame in flight is held apart from the queue: an overflow clears the queue while the write still runs.
    m_in_flight = std::move(m_queue.front());
    m_queue.pop_front();
    m_ws.text(true);
    m_ws.async_write(net::buffer(*m_in_flight), beast::bind_front_handler(&WsSession::on_write, shared_from_this()));
}

void WsSession::on_write(beast::error_code error, std::size_t)
{
    m_writing = false;
    const int64_t written = m_in_flight ? int64_t(m_in_flight->size()) : 0;
    m_in_flight.reset();
    // finish may have run during this write and already zeroed the count; subtracting a 60-byte
    // frame then would leave -60.
    if (error || m_closed)
    {
        m_queue.clear();
        m_queued_bytes = 0;
        return;
    }
    m_queued_bytes -= written;
    write_next();
}

void WsSession::finish()
{
    // m_in_flight is left alone here because a running write may still be reading its bytes;
    // on_write releases it.
    m_closed = true;
    m_queue.clear();
    m_queued_bytes = 0;
    if (!m_connection_id.empty())
        m_app.hub().remove(m_connection_id);
}

} // namespace lurq::devserver::ws
