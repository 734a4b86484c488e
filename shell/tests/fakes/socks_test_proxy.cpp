/*
 * Accepts one client on a loopback port chosen by the system, does the SOCKS5 handshake and relays
 * bytes to the requested port on the same machine. The constructor binds and listens before
 * starting the thread, so port() is set and clients may connect as soon as it returns. serve runs
 * on that thread and publishes the target and address type to callers under m_mutex. The
 * destructor signals an eventfd that both poll calls watch, then joins.
 */
#include "fakes/socks_test_proxy.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace lurq::desktop_auth::testing
{
namespace
{

// Loops because TCP may deliver a message in pieces; false means the peer closed or recv failed
// before count bytes came. A count of 0 succeeds without reading.
bool read_exact(int fd, unsigned char* out, size_t count)
{
    size_t got = 0;
    while (got < count)
    {
        const ssize_t n = ::recv(fd, out + got, count - got, 0);
        if (n <= 0)
            return false;
        got += size_t(n);
    }
    return true;
}

bool write_all(int fd, const unsigned char* data, size_t count)
{
    return ::send(fd, data, count, MSG_NOSIGNAL) == ssize_t(count);
}

} // namespace

SocksTestProxy::SocksTestProxy()
{
    m_listen_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(m_listen_fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(m_listen_fd, 4);
    ::getsockname(m_listen_fd, reinterpret_cast<sockaddr*>(&address), &length);
    // Port 0 in the zeroed address asked the system for a free port; getsockname has just filled
    // in the one it chose.
    m_port = ntohs(address.sin_port);
    m_stop_fd = ::eventfd(0, EFD_CLOEXEC);
    m_thread = std::thread([this] { serve(); });
}

SocksTestProxy::~SocksTestProxy()
{
    const std::uint64_t one = 1;
    [[maybe_unused]] auto n = ::write(m_stop_fd, &one, sizeof one);
    // Joined before the descriptors are closed, because serve may still be using them.
    m_thread.join();
    ::close(m_listen_fd);
    ::close(m_stop_fd);
}

std::string SocksTestProxy::target()
{
    const std::lock_guard lock(m_mutex);
    return m_target;
}

int SocksTestProxy::address_type()
{
    const std::lock_guard lock(m_mutex);
    return m_address_type;
}

void SocksTestProxy::serve()
{
    pollfd wait[2] = {{m_listen_fd, POLLIN, 0}, {m_stop_fd, POLLIN, 0}};
    if (::poll(wait, 2, -1) <= 0 || wait[1].revents != 0)
        return;
    const int client = ::accept4(m_listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0)
        return;
    int upstream = -1;
    unsigned char head[4];
    unsigned char methods[255];
    const unsigned char no_auth[2] = {5, 0};
    // The && chain keeps the protocol order: version and method count, the methods, the
    // no-authentication answer, then the request. head is reused, so head[1] is first the method
    // count and later the command, where 1 is CONNECT.
    if (read_exact(client, head, 2) && head[0] == 5 && read_exact(client, methods, head[1]) &&
        write_all(client, no_auth, 2) && read_exact(client, head, 4) && head[0] == 5 && head[1] == 1)
    {
        std::string host;
        unsigned char buffer[256];
        if (head[3] == 1 && read_exact(client, buffer, 4))
            host = std::to_string(buffer[0]) + "." + std::to_string(buffer[1]) + "." + std::to_string(buffer[2]) + "." +
                   std::to_string(buffer[3]);
        else if (head[3] == 3 && read_exact(client, buffer, 1) && read_exact(client, buffer + 1, buffer[0]))
            host.assign(reinterpret_cast<char*>(buffer + 1), buffer[0]);
        unsigned char port_bytes[2];
        if (!host.empty() && read_exact(client, port_bytes, 2))
        {
            // The port arrives high byte first: bytes 1 and 187 give 256 + 187 = 443.
            const int port = port_bytes[0] * 256 + port_bytes[1];
            {
                const std::lock_guard lock(m_mutex);
                m_target = host + ":" + std::to_string(port);
                m_address_type = head[3];
            }
            // Only the loopback address is ever dialled, whatever name was asked for.
            upstream = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            address.sin_port = htons(std::uint16_t(port));
            const bool connected = ::connect(upstream, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
            // Reply code 0 reports success and 5 a refused connection; the bound address that
            // follows is sent as IPv4 zeros.
            const unsigned char reply[10] = {5, std::uint8_t(connected ? 0 : 5), 0, 1, 0, 0, 0, 0, 0, 0};
            write_all(client, reply, sizeof reply);
            if (!connected)
            {
                ::close(upstream);
                upstream = -1;
            }
        }
    }
    while (upstream >= 0)
    {
        pollfd fds[3] = {{client, POLLIN, 0}, {upstream, POLLIN, 0}, {m_stop_fd, POLLIN, 0}};
        if (::poll(fds, 3, -1) <= 0 || fds[2].revents != 0)
            break;
        char chunk[16384];
        // One direction is served per turn, the client first when both are readable; the other
        // side's data stays in its socket for the next poll.
        const int from = fds[0].revents != 0 ? client : upstream;
        const int to = from == client ? upstream : client;
        const ssize_t n = ::recv(from, chunk, sizeof chunk, 0);
        if (n <= 0 || ::send(to, chunk, size_t(n), MSG_NOSIGNAL) != n)
            break;
    }
    if (upstream >= 0)
        ::close(upstream);
    ::close(client);
}

} // namespace lurq::desktop_auth::testing
