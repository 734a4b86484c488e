/*
 * Serves an IdentityProvider over TLS on a loopback port. start() loads the certificate, binds,
 * queues the first accept and launches one thread that runs the event loop. An accepted socket
 * becomes a Session, which moves through a chain of completion handlers: handshake, read(),
 * answer(), write(), then back to read() or on to a TLS shutdown. answer() converts the Beast
 * message into the program's own request, calls the provider and converts its reply back. stop()
 * ends the loop, joins the thread and then frees the state, in that order.
 */
#include "idp/https_listener.hpp"

#include <chrono>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include "idp/identity_provider.hpp"

namespace lurq::devserver::idp
{
namespace asio = boost::asio;
namespace beast = boost::beast;
using tcp = asio::ip::tcp;

namespace
{

constexpr std::chrono::seconds k_idle_limit{30};
// A larger body makes async_read fail, and the connection then ends without an HTTP answer.
constexpr uint64_t k_body_limit = 64 * 1024;

/// One TLS connection: handshake, then requests in turn until the peer closes or stops asking for keep-alive.
class Session : public std::enable_shared_from_this<Session>
{
  public:
    Session(tcp::socket socket, asio::ssl::context& context, std::shared_ptr<IdentityProvider> provider)
        : m_stream(std::move(socket), context), m_timer(m_stream.get_executor()), m_provider(std::move(provider))
    {
    }

    // Needs an owning shared_ptr to exist already, because shared_from_this() fails without one;
    // that is why this work is not in the constructor. From here on the copy of self in the
    // pending handler keeps the session alive, and a handler that returns without starting another
    // operation lets it go.
    void run()
    {
        beast::get_lowest_layer(m_stream).expires_after(k_idle_limit);
        m_stream.async_handshake(asio::ssl::stream_base::server,
                                 [self = shared_from_this()](beast::error_code ec)
                                 {
                                     if (!ec)
                                         self->read();
                                 });
    }

  private:
    void read()
    {
        // A Beast parser takes a single message, so a kept-alive connection needs a new one per
        // request. m_buffer is kept, because it may already hold the first bytes of the next
        // request.
        m_parser.emplace();
        m_parser->body_limit(k_body_limit);
        // The deadline covers the whole read: a kept-alive peer has 30 seconds to deliver its next
        // complete request.
        beast::get_lowest_layer(m_stream).expires_after(k_idle_limit);
        beast::http::async_read(m_stream, m_buffer, *m_parser,
                                [self = shared_from_this()](beast::error_code ec, size_t)
                                {
                                    if (!ec)
                                        self->answer();
                                });
    }

    void answer()
    {
        const auto& message = m_parser->get();
        http::Request request;
        request.method = std::string(message.method_string());
        http::split_target(message.target(), request);
        for (const auto& field : message)
        {
            std::string name(field.name_string());
            // Names are stored in lower case, so a lookup does not depend on the peer's spelling.
            // The cast matters because std::tolower is undefined for negative char values.
            for (auto& c : name)
                c = char(std::tolower(static_cast<unsigned char>(c)));
            request.headers.emplace(std::move(name), std::string(field.value()));
        }
        request.body = message.body();
        m_keep_alive = message.keep_alive();

        IdpAnswer reply;
        try
        {
            reply = m_provider->handle(request);
        }
        catch (const std::exception&)
        {
            // The peer still gets an HTTP answer, and the connection stays usable for its next
            // request.
            reply.response.status = 500;
            reply.response.content_type = "text/plain; charset=utf-8";
            reply.response.body = "internal error\n";
        }
        // The member is reused across requests, so headers of the previous answer must be cleared
        // first.
        m_response = {};
        m_response.version(11);
        m_response.result(reply.response.status);
        m_response.set(beast::http::field::content_type, reply.response.content_type);
        for (const auto& [name, value] : reply.response.headers)
            m_response.set(name, value);
        m_response.body() = std::move(reply.response.body);
        m_response.keep_alive(m_keep_alive);
        // Derives Content-Length from the body, so it has to come after the body is set.
        m_response.prepare_payload();
        if (reply.stall_ms <= 0)
            return write();
        // The provider may ask for a hold of up to 120 seconds, longer than the 30-second idle
        // limit, so the stream deadline is switched off meanwhile. write() sets a new one.
        beast::get_lowest_layer(m_stream).expires_never();
        m_timer.expires_after(std::chrono::milliseconds(reply.stall_ms));
        m_timer.async_wait(
            [self = shared_from_this()](beast::error_code ec)
            {
                if (!ec)
                    self->write();
            });
    }

    void write()
    {
        beast::get_lowest_layer(m_stream).expires_after(k_idle_limit);
        beast::http::async_write(m_stream, m_response,
                                 [self = shared_from_this()](beast::error_code ec, size_t)
                                 {
                                     if (ec)
                                         return;
                                     if (self->m_keep_alive)
                                         return self->read();
                                     // Runs under the deadline set in write(). The captured self
                                     // keeps the stream alive until the shutdown ends, whatever
                                     // its result.
                                     self->m_stream.async_shutdown([self](beast::error_code) {});
                                 });
    }

    beast::ssl_stream<beast::tcp_stream> m_stream;
    asio::steady_timer m_timer;
    std::shared_ptr<IdentityProvider> m_provider;
    beast::flat_buffer m_buffer;
    std::optional<beast::http::request_parser<beast::http::string_body>> m_parser;
    beast::http::response<beast::http::string_body> m_response;
    bool m_keep_alive = false;
};

} // namespace

struct HttpsListener::State
{
    // Declared before the loop, so sessions still queued in it are freed before the context they use.
    asio::ssl::context tls{asio::ssl::context::tls_server};
    asio::io_context io;
    // Built on io, so it must stay below it: members are built top down and destroyed bottom up.
    tcp::acceptor acceptor{io};

    // Takes one connection and queues itself again from the handler, so one accept is pending at a
    // time. The raw this is valid because queued handlers live in io, a member of this same State.
    void accept(const std::shared_ptr<IdentityProvider>& provider)
    {
        acceptor.async_accept(asio::make_strand(io),
                              [this, provider](beast::error_code ec, tcp::socket socket)
                              {
                                  if (ec == asio::error::operation_aborted || !acceptor.is_open())
                                      return;
                                  // A failed accept, such as a peer that left early, costs that
                                  // connection but does not end the chain.
                                  if (!ec)
                                      std::make_shared<Session>(std::move(socket), tls, provider)->run();
                                  accept(provider);
                              });
    }
};

HttpsListener::HttpsListener(std::shared_ptr<IdentityProvider> provider) : m_provider(std::move(provider)) {}

HttpsListener::~HttpsListener()
{
    stop();
}

util::result<void> HttpsListener::start(uint16_t port, const std::string& cert_file, const std::string& key_file)
{
    auto state = std::make_unique<State>();
    beast::error_code ec;
    // Leaves TLS 1.2 as the lowest version a client can negotiate.
    state->tls.set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                           asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                           asio::ssl::context::no_tlsv1_1);
    state->tls.use_certificate_chain_file(cert_file, ec);
    if (!ec)
        state->tls.use_private_key_file(key_file, asio::ssl::context::pem, ec);
    if (ec)
        return util::make_error("invalid_argument", "cannot use the certificate " + cert_file + " with key " +
                                                        key_file + ": " + ec.message());
    const tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), port);
    // The steps up to listen() share ec and run only while it is clear, so the message below
    // reports the first failure.
    state->acceptor.open(endpoint.protocol(), ec);
    if (!ec)
        state->acceptor.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec)
        state->acceptor.bind(endpoint, ec);
    if (!ec)
        state->acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec)
        return util::make_error("listen_failed",
                                "identity provider port " + std::to_string(port) + ": " + ec.message());
    // Read back from the socket because a requested port of 0 is replaced by the one the system
    // picked.
    m_port = state->acceptor.local_endpoint().port();
    // Must come before the thread starts: run() returns at once when the loop has no work.
    state->accept(m_provider);
    m_state = std::move(state);
    m_thread = std::thread(
        [io = &m_state->io]
        {
            // Sessions catch their own exceptions; this keeps the provider serving if one slips through anyway.
            for (;;)
            {
                // An exception from a handler leaves run() without stopping the loop, so run() can
                // simply be called again. A normal return means the loop was stopped or has no
                // work left, and the thread ends.
                try
                {
                    io->run();
                    return;
                }
                catch (const std::exception&)
                {
                }
            }
        });
    return util::success();
}

void HttpsListener::stop()
{
    // Covers a listener that did not start and a second call, such as the destructor after an
    // explicit stop().
    if (!m_state)
        return;
    // Stopping the loop abandons stalled answers and open connections at once.
    m_state->io.stop();
    // The thread uses the loop inside m_state, so it must have ended before the reset below.
    if (m_thread.joinable())
        m_thread.join();
    m_state.reset();
}

} // namespace lurq::devserver::idp
