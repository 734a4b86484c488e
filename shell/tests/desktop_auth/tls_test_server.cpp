/*
 * Serves HTTPS on a loopback port from one background thread, one connection at a time, and
 * records each request before answering it. The constructor loads a certificate made once per
 * process, binds, and starts the thread, which waits on the listening socket and an eventfd
 * together. The destructor writes to that eventfd, which ends both the wait for connections and a
 * stalled answer, and then joins. The handler runs on the server thread, so what it captures must
 * outlive the server; the recorded requests are guarded by a mutex.
 */
#include "desktop_auth/tls_test_server.hpp"

#include <arpa/inet.h>
#include <csignal>
#include <cstdlib>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/ssl.h>

namespace lurq::desktop_auth::testing
{
namespace
{

// Paths of the PEM files. Both are empty when they could not be made, which the server constructor
// checks.
struct Material
{
    std::string cert;
    std::string key;
};

const Material& material()
{
    // The static is initialised once, even with several threads calling. A failure is kept as
    // well, so later servers in the same process do not start either.
    static const Material made = []
    {
        char folder[] = "/tmp/lurq-auth-tls-XXXXXX";
        Material m;
        if (::mkdtemp(folder) == nullptr)
            return m;
        // Static because the exit handler captures nothing and runs long after this function
        // returns. It is built before the handler is registered, so it is still alive when the
        // handler runs.
        static std::string made_folder = folder;
        std::atexit([] { std::system(("rm -rf '" + made_folder + "'").c_str()); });
        m.cert = std::string(folder) + "/cert.pem";
        m.key = std::string(folder) + "/key.pem";
        const std::string command = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 "
                                    "-subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1,DNS:localhost -keyout " +
                                    m.key + " -out " + m.cert + " >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0)
            m = {};
        return m;
    }();
    return made;
}

SSL_CTX* context_of(void* context)
{
    return static_cast<SSL_CTX*>(context);
}

// Just the reason phrase; the number carries the meaning, so 303 or 502 can go out as "Status".
std::string reason_of(int status)
{
    switch (status)
    {
    case 200:
        return "OK";
    case 302:
        return "Found";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    default:
        return "Status";
    }
}

} // namespace

// A self-signed certificate is its own authority, so the server's certificate doubles as the
// client's trust file.
const std::string& TlsTestServer::ca_file()
{
    return material().cert;
}

TlsTestServer::TlsTestServer(Handler handler) : m_handler(std::move(handler))
{
    // A client that gives up mid-answer must not kill the test process.
    std::signal(SIGPIPE, SIG_IGN);
    const auto& files = material();
    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    if (context == nullptr || files.cert.empty() ||
        SSL_CTX_use_certificate_file(context, files.cert.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_use_PrivateKey_file(context, files.key.c_str(), SSL_FILETYPE_PEM) != 1)
    {
        SSL_CTX_free(context);
        return;
    }
    // Stored only after both files have loaded; until then it stays null and started() is false.
    m_context = context;
    m_listen_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // getsockname returns 0 on success, so its plain result counts as failure here. Resetting the
    // descriptor to -1 makes started() false, and the destructor still frees the context.
    if (::bind(m_listen_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listen_fd, 16) != 0 || ::getsockname(m_listen_fd, reinterpret_cast<sockaddr*>(&address), &length))
    {
        ::close(m_listen_fd);
        m_listen_fd = -1;
        return;
    }
    m_port = ntohs(address.sin_port);
    // Must exist before the thread starts, because serve() polls it from its first round.
    m_stop_fd = ::eventfd(0, EFD_CLOEXEC);
    m_thread = std::thread([this] { serve(); });
}

TlsTestServer::~TlsTestServer()
{
    // Wake, join, then close: closing first would leave the thread polling closed or reused
    // descriptors. The eventfd is never read, so it stays readable and ends a stalled answer and
    // then the serve loop.
    if (m_stop_fd >= 0)
    {
        const std::uint64_t one = 1;
        [[maybe_unused]] auto n = ::write(m_stop_fd, &one, sizeof one);
    }
    if (m_thread.joinable())
        m_thread.join();
    if (m_listen_fd >= 0)
        ::close(m_listen_fd);
    if (m_stop_fd >= 0)
        ::close(m_stop_fd);
    SSL_CTX_free(context_of(m_context));
}

std::string TlsTestServer::url(const std::string& path) const
{
    return "https://127.0.0.1:" + std::to_string(m_port) + path;
}

// Returns a copy, so the caller can look through it while the server thread goes on appending.
std::vector<std::string> TlsTestServer::requests()
{
    const std::lock_guard lock(m_mutex);
    return m_requests;
}

void TlsTestServer::serve()
{
    for (;;)
    {
        pollfd fds[2] = {{m_listen_fd, POLLIN, 0}, {m_stop_fd, POLLIN, 0}};
        // Stop is checked before accepting, so a connection still pending at that moment is not
        // served.
        if (::poll(fds, 2, -1) < 0 || fds[1].revents != 0)
            return;
        const int connection = ::accept4(m_listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        // A client that connects and stays silent would otherwise block the only thread, and with
        // it the join in the destructor.
        timeval safety{10, 0};
        ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &safety, sizeof safety);
        serve_one(connection);
        ::close(connection);
    }
}

void TlsTestServer::serve_one(int connection)
{
    SSL* ssl = SSL_new(context_of(m_context));
    SSL_set_fd(ssl, connection);
    // A failed handshake, such as a client rejecting the certificate, records no request and never
    // calls the handler.
    if (SSL_accept(ssl) != 1)
    {
        SSL_free(ssl);
        return;
    }
    std::string request;
    char buffer[4096];
    // npos means the head is not complete yet. With the blank line at offset 96 and a
    // Content-Length of 20, wanted becomes 96 + 4 + 20 = 120 bytes.
    size_t wanted = std::string::npos;
    while (wanted == std::string::npos || request.size() < wanted)
    {
        const int n = SSL_read(ssl, buffer, sizeof buffer);
        if (n <= 0)
            break;
        request.append(buffer, size_t(n));
        const size_t head_end = request.find("\r\n\r\n");
        if (wanted == std::string::npos && head_end != std::string::npos)
        {
            size_t body_length = 0;
            // The 16 characters of the name, colon and space are skipped to reach the digits. The
            // match is case-sensitive, and a missing header or a hit inside the body counts as
            // length 0.
            const size_t at = request.find("Content-Length: ");
            if (at != std::string::npos && at < head_end)
                body_length = std::strtoul(request.c_str() + at + 16, nullptr, 10);
            wanted = head_end + 4 + body_length;
        }
    }
    {
        const std::lock_guard lock(m_mutex);
        m_requests.push_back(request);
    }
    // Called after the lock is released, so a handler may itself call requests() without deadlock.
    const TlsReply reply = m_handler(request);
    if (reply.stall)
    {
        // Holds the only thread until the destructor signals, so no other connection is served
        // meanwhile.
        pollfd stop{m_stop_fd, POLLIN, 0};
        ::poll(&stop, 1, -1);
    }
    else
    {
        // extra_headers is inserted as it stands, so each header in it must bring its own line
        // ending.
        const std::string bytes = "HTTP/1.1 " + std::to_string(reply.status) + " " + reason_of(reply.status) +
                                  "\r\nContent-Length: " + std::to_string(reply.body.size()) + "\r\n" +
                                  reply.extra_headers + "Connection: close\r\n\r\n" + reply.body;
        SSL_write(ssl, bytes.data(), int(bytes.size()));
        SSL_shutdown(ssl);
    }
    SSL_free(ssl);
}

} // namespace lurq::desktop_auth::testing
