/*
 * Accepts connections on two loopback ports and serves each one as a chain of asynchronous steps:
 * read the header, apply the route's body limit, read the body, call the app, write the answer,
 * then read again or close. A WebSocket upgrade on the public port leaves this chain and hands its
 * socket to a `ws::WsSession`. Sessions and listeners stay alive through the shared pointers held
 * by their pending operations, and each runs on its own strand, so their members need no lock
 * although several threads run the same io_context.
 */
#include "http/server.hpp"

#include <limits>

#include <boost/asio/dispatch.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include "app/app.hpp"
#include "http/common_query.hpp"
#include "http/guards.hpp"
#include "ws/ws_session.hpp"

namespace lurq::devserver::http
{
namespace
{

namespace beast = boost::beast;
namespace bhttp = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

Request to_request(const bhttp::request<bhttp::string_body>& raw)
{
    Request request;
    request.method = std::string(raw.method_string());
    split_target(raw.target(), request);
    // A header that occurs twice keeps its last value, because the assignment overwrites the
    // earlier one.
    for (const auto& field : raw)
    {
        std::string name(field.name_string());
        // The cast matters: `std::tolower` is undefined for a negative char.
        for (auto& c : name)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        request.headers[name] = std::string(field.value());
    }
    request.body = raw.body();
    return request;
}

/// What a failed read is answered with: 413 for a body over the route's limit, 431 for a header block over ours,
/// 400 for anything else the parser refused; nothing when the peer went away or fell silent.
std::optional<Response> read_error_answer(const beast::error_code& error)
{
    if (error == bhttp::error::body_limit)
        return fail(413, "the request body is too large for this route");
    if (error == bhttp::error::header_limit)
        return fail(431, "the request headers are too large");
    // Only errors of the HTTP parser's own category count as a bad request; socket errors and
    // timeouts belong to other categories and fall through. The four codes excluded here share the
    // category but do not describe malformed input: the stream ended, or the parser was already
    // used.
    if (error.category() == bhttp::make_error_code(bhttp::error::bad_method).category() &&
        error != bhttp::error::end_of_stream && error != bhttp::error::partial_message &&
        error != bhttp::error::short_read && error != bhttp::error::stale_parser)
        return fail(400, "the request could not be parsed");
    return std::nullopt;
}

constexpr uint32_t k_header_limit = 16 * 1024;

// One client connection. Every asynchronous step captures a shared pointer to the session, so it
// lives exactly as long as some step is pending; a path that returns without starting another one
// ends it and closes the socket.
class HttpSession : public std::enable_shared_from_this<HttpSession>
{
  public:
    HttpSession(tcp::socket socket, app::App& app, bool control)
        : m_stream(std::move(socket)), m_app(app), m_control(control)
    {
    }

    void run()
    {
        // Called from the listener's strand, so the first read is moved to the strand of this
        // connection's socket.
        net::dispatch(m_stream.get_executor(), beast::bind_front_handler(&HttpSession::do_read, shared_from_this()));
    }

  private:
    void do_read()
    {
        // A parser handles a single message, so each request gets a new one. `m_buffer` is kept
        // across requests, because it may already hold the start of the next one.
        m_parser.emplace();
        m_parser->header_limit(k_header_limit);
        // The parser checks Content-Length against its limit while it reads the header, before the route is known:
        // no limit there; on_header applies the route's.
        m_parser->body_limit(std::numeric_limits<std::uint64_t>::max());
        // The deadline also covers the body: `on_header` does not renew it.
        m_stream.expires_after(std::chrono::seconds(120));
        // The header first: the route it names decides how large a body may follow.
        bhttp::async_read_header(m_stream, m_buffer, *m_parser,
                                 beast::bind_front_handler(&HttpSession::on_header, shared_from_this()));
    }

    void on_header(beast::error_code error, std::size_t)
    {
        if (error)
            return on_read_error(error);
        const auto& head = m_parser->get();
        const std::string target(head.target());
        const size_t limit =
            m_app.body_limit(m_control, std::string(head.method_string()), target.substr(0, target.find('?')));
        // A declared length over the limit is refused before any of the body is read. With a limit
        // of 1000, "Content-Length: 1001" gets the 413 at once, while 1000 passes.
        if (const auto length = m_parser->content_length(); length && *length > limit)
            return on_read_error(bhttp::error::body_limit);
        m_parser->body_limit(limit); // counts down chunk by chunk for a chunked body
        bhttp::async_read(m_stream, m_buffer, *m_parser,
                          beast::bind_front_handler(&HttpSession::on_read, shared_from_this()));
    }

    void on_read_error(const beast::error_code& error)
    {
        // After a failed read the position in the byte stream is no longer known, so the answer is
        // written with keep-alive off and the connection ends after it.
        if (auto answer = read_error_answer(error))
        {
            m_app.log_request("?", "(unparsed request)", answer->status, answer->code, 0);
            return write(std::move(*answer), false);
        }
        // The peer closed in an orderly way between two requests, so our side is closed too. For
        // other errors without an answer, returning is enough: no step is pending and the session
        // goes away.
        if (error == bhttp::error::end_of_stream)
        {
            beast::error_code ignored;
            m_stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
        }
    }

    void on_read(beast::error_code error, std::size_t)
    {
        if (error)
            return on_read_error(error);
        auto raw = m_parser->release();
        // Shared, because a deferred request must outlive this call until its timer fires.
        auto request = std::make_shared<Request>(to_request(raw));
        const bool keep_alive = raw.keep_alive();
        // The control port never upgrades; there the same request goes to `answer` like any other.
        if (!m_control && beast::websocket::is_upgrade(raw) && request->path == "/ws")
        {
            upgrade(std::move(raw), *request);
            return;
        }
        answer(request, keep_alive);
    }

    /// Hands the request to the app; an exception anywhere on that way is a 500, never the end of the process.
    void answer(const std::shared_ptr<Request>& request, bool keep_alive)
    {
        Response response;
        try
        {
            response = m_control ? m_app.handle_control(*request) : m_app.handle(*request);
        }
        catch (const std::exception& error)
        {
            response = fail(500, std::string("internal error: ") + error.what());
        }
        // The three faults are tested in the order defer, drop, delay. A deferred response is
        // thrown away as a whole: only its waiting time is used, and the second call to `answer`
        // produces the real one.
        if (response.defer_ms > 0)
        {
            auto timer = std::make_shared<net::steady_timer>(m_stream.get_executor(),
                                                             std::chrono::milliseconds(response.defer_ms));
            // The handler captures its own timer, because destroying the timer would cancel the
            // wait. It runs on the connection's strand, so it may touch the session directly.
            timer->async_wait(
                [self = shared_from_this(), timer, request, keep_alive](beast::error_code)
                {
                    request->resumed = true;
                    self->answer(request, keep_alive);
                });
            return;
        }
        // The client sees the connection close without a single byte of an answer.
        if (response.drop)
        {
            beast::error_code ignored;
            m_stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
            m_stream.close();
            return;
        }
        if (response.delay_ms == 0)
        {
            write(std::move(response), keep_alive);
            return;
        }
        // The timer takes `delay_ms` before the lambda below moves the response away.
        auto timer =
            std::make_shared<net::steady_timer>(m_stream.get_executor(), std::chrono::milliseconds(response.delay_ms));
        timer->async_wait([self = shared_from_this(), timer, response = std::move(response),
                           keep_alive](beast::error_code) mutable { self->write(std::move(response), keep_alive); });
    }

    // Runs its checks while the connection still speaks plain HTTP, so each refusal is an ordinary
    // response with a status and a body. The order decides which refusal a client sees: host, test
    // refusal, text encoding, query (strict mode only), subprotocol, then token.
    void upgrade(bhttp::request<bhttp::string_body> raw, const Request& request)
    {
        const auto started = std::chrono::steady_clock::now();
        // Captures by reference, which holds because it is called only before `upgrade` returns.
        // Refusals close the connection.
        auto finish_refused = [&](Response response)
        {
            m_app.log_request(
                request.method, request.path, response.status, response.code,
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started)
                    .count());
            write(std::move(response), false);
        };
        if (!loopback_host(request.header("host"), m_app.api_port()))
            return finish_refused(fail(403, "this server answers only 127.0.0.1 and localhost"));
        if (auto refusal = m_app.hub().take_refusal())
            return finish_refused(fail(int(*refusal), "upgrade refused by a test control"));
        if (!texts_valid(request))
            return finish_refused(fail(400, "the path or query is not valid UTF-8 text"));
        if (m_app.options().strict)
        {
            if (auto checked = check_socket_query(request); !checked)
                return finish_refused(fail(checked.error()));
        }
        bool has_protocol = false;
        std::string token;
        const std::string offered = request.header("sec-websocket-protocol");
        // Splits the offered list at its commas. For "brivane.im.v1, bearer.abc" the first comma
        // is at 13, so the first item sets `has_protocol`; the second starts at 14, loses its
        // leading space and leaves "abc" as the token. If several bearer items are offered, the
        // last one wins.
        for (size_t start = 0; start <= offered.size();)
        {
            const auto comma = offered.find(',', start);
            std::string item = offered.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            // An item of spaces alone becomes empty here: npos as the count erases everything. The
            // next line then adds 1 to npos, which wraps to 0 and erases nothing more.
            item.erase(0, item.find_first_not_of(' '));
            item.erase(item.find_last_not_of(' ') + 1);
            if (item == "brivane.im.v1")
                has_protocol = true;
            else if (item.rfind("bearer.", 0) == 0)
                token = item.substr(7);
            if (comma == std::string::npos)
                break;
            start = comma + 1;
        }
        if (!has_protocol)
            return finish_refused(fail(400, "subprotocol brivane.im.v1 is required"));
        // Without a bearer item the token is still empty here, and `authenticate` decides about
        // it.
        auto user = m_app.authenticate(token);
        if (!user)
            return finish_refused(fail(user.error()));
        m_app.log_request(request.method, request.path, 101, 0, 0);
        // `release_socket` takes the socket out of `m_stream`, so nothing may use the stream after
        // this. This session starts no further step and ends once `on_read` returns, while the
        // WebSocket session goes on with the socket and the original request.
        auto session = std::make_shared<ws::WsSession>(
            m_stream.release_socket(), m_app, *user, request.query_value("clientType").value_or(""),
            request.query_value("version").value_or(""), m_app.hub().config().queue_limit_bytes);
        session->run(std::move(raw));
    }

    void write(Response response, bool keep_alive)
    {
        // `async_write` keeps only a reference to the message, so it lives on the heap and the
        // completion handler holds it until the write is done.
        auto message = std::make_shared<bhttp::response<bhttp::string_body>>();
        message->version(11);
        message->result(response.status);
        message->set(bhttp::field::server, "lurq-devserver");
        if (!response.content_type.empty())
            message->set(bhttp::field::content_type, response.content_type);
        // Set after the fixed fields, so a handler's header replaces a server or content type
        // field of the same name.
        for (const auto& [name, value] : response.headers)
            message->set(name, value);
        message->body() = std::move(response.body);
        message->keep_alive(keep_alive);
        // Derives Content-Length from the body, so it has to follow the assignment of the body.
        message->prepare_payload();
        bhttp::async_write(m_stream, *message,
                           [self = shared_from_this(), message](beast::error_code error, std::size_t)
                           {
                               if (error)
                                   return;
                               // With keep-alive the next request is read only now, after the
                               // write has finished, so answers leave in the order of their
                               // requests.
                               if (!message->keep_alive())
                                   return self->linger();
                               self->do_read();
                           });
    }

    /// Closes our side and reads what the peer still sends for a moment, so an answer written before its body
    /// was read (413) is not destroyed by a reset.
    void linger()
    {
        beast::error_code ignored;
        m_stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
        // One deadline for the whole drain. `drain` does not renew it, so a peer that keeps
        // sending is cut off after five seconds.
        m_stream.expires_after(std::chrono::seconds(5));
        m_drain.resize(64 * 1024);
        drain();
    }

    void drain()
    {
        // The bytes are discarded. End of stream, an error or the deadline stops the loop, and
        // with it goes the last reference to the session.
        m_stream.async_read_some(net::buffer(m_drain),
                                 [self = shared_from_this()](beast::error_code error, std::size_t)
                                 {
                                     if (!error)
                                         self->drain();
                                 });
    }

    beast::tcp_stream m_stream;
    beast::flat_buffer m_buffer;
    std::optional<bhttp::request_parser<bhttp::string_body>> m_parser;
    std::vector<char> m_drain;
    app::App& m_app;
    bool m_control;
};

// Owns one listening socket and starts an `HttpSession` for each accepted connection, passing on
// whether it belongs to the control port.
class Listener : public std::enable_shared_from_this<Listener>
{
  public:
    Listener(net::io_context& io, app::App& app, bool control)
        : m_io(io), m_acceptor(net::make_strand(io)), m_app(app), m_control(control)
    {
    }

    util::result<uint16_t> open(uint16_t port)
    {
        // Each step runs only if the one before succeeded, so the message names the first failure.
        // Address reuse has to be set before `bind` to have an effect on it.
        beast::error_code error;
        const tcp::endpoint endpoint(net::ip::make_address("127.0.0.1"), port);
        m_acceptor.open(endpoint.protocol(), error);
        if (!error)
            m_acceptor.set_option(net::socket_base::reuse_address(true), error);
        if (!error)
            m_acceptor.bind(endpoint, error);
        if (!error)
            m_acceptor.listen(net::socket_base::max_listen_connections, error);
        if (error)
            return util::make_error("unavailable",
                                    "cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + error.message());
        // Asks the socket instead of returning `port`, since with port 0 the system chose the
        // number.
        return m_acceptor.local_endpoint().port();
    }

    void accept()
    {
        m_acceptor.async_accept(
            net::make_strand(m_io),
            [self = shared_from_this()](beast::error_code error, tcp::socket socket)
            {
                if (!error)
                    std::make_shared<HttpSession>(std::move(socket), self->m_app, self->m_control)->run();
                // A failed accept does not end the loop; only a closed acceptor does.
                if (self->m_acceptor.is_open())
                    self->accept();
            });
    }

    void close()
    {
        // `stop` may be called from another thread, and an acceptor must not be used from two at
        // once, so closing goes through its strand.
        net::dispatch(m_acceptor.get_executor(),
                      [self = shared_from_this()]
                      {
                          beast::error_code ignored;
                          self->m_acceptor.close(ignored);
                      });
    }

  private:
    net::io_context& m_io;
    tcp::acceptor m_acceptor;
    app::App& m_app;
    bool m_control;
};

} // namespace

Server::Server(app::App& app) : m_app(app) {}

Server::~Server()
{
    // The order matters: `wait` joins threads that return only once the io_context is stopped, and
    // the hub forgets its state only when no I/O thread is left to use it.
    stop();
    wait();
    m_listeners.clear();
    m_app.hub().forget_all();
}

util::result<void> Server::start(uint16_t port, uint16_t control_port, int threads)
{
    auto api = std::make_shared<Listener>(m_io, m_app, false);
    auto control = std::make_shared<Listener>(m_io, m_app, true);
    // Both ports are bound before either accepts, so a failure on the second leaves no
    // half-started server; the local listeners then close with their last reference.
    auto api_port = api->open(port);
    if (!api_port)
        return api_port.error();
    auto bound_control = control->open(control_port);
    if (!bound_control)
        return bound_control.error();
    m_port = *api_port;
    m_control_port = *bound_control;
    // Told to the app before the first accept, because the host check of an upgrade compares
    // against the app's port.
    m_app.set_listening_ports(m_port, m_control_port);
    api->accept();
    control->accept();
    // Stored as `shared_ptr<void>`, since the header does not know `Listener`; `stop` casts them
    // back.
    m_listeners = {api, control};
    for (int i = 0; i < threads; ++i)
        m_threads.emplace_back(
            [this]
            {
                // Handlers catch their own exceptions; this keeps a thread serving if one slips through anyway.
                for (;;)
                {
                    try
                    {
                        // Returns after `stop`, which ends the thread. After an exception it may
                        // be called again without a restart of the io_context.
                        m_io.run();
                        return;
                    }
                    catch (const std::exception& error)
                    {
                        m_app.log_note(std::string("an I/O handler failed: ") + error.what());
                    }
                }
            });
    return util::success();
}

void Server::stop()
{
    m_app.hub().drop("");
    for (auto& listener : m_listeners)
        std::static_pointer_cast<Listener>(listener)->close();
    m_io.stop();
}

void Server::wait()
{
    for (auto& thread : m_threads)
    {
        if (thread.joinable())
            thread.join();
    }
    // Makes a second call harmless, such as the destructor's after the owner has already waited.
    m_threads.clear();
}

} // namespace lurq::devserver::http
