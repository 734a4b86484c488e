/*
 * Provides a small blocking TCP client for tests that need control over the exact bytes sent to
 * 127.0.0.1. A negative m_fd marks a client without a connection, on which sending does nothing
 * and reading returns an empty string. raw_exchange runs the usual order: connect, send,
 * half-close, then read until the server closes.
 */
#include "desktop_auth/raw_socket.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace lurq::desktop_auth::testing
{
namespace
{

sockaddr_in loopback(std::uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Address and port must both be in network byte order.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
}

} // namespace

RawClient::RawClient(std::uint16_t port)
{
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const auto address = loopback(port);
    // Limits each recv to 30 seconds, not the whole exchange.
    timeval safety{30, 0};
    ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &safety, sizeof safety);
    if (::connect(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
    {
        ::close(m_fd);
        m_fd = -1;
    }
}

RawClient::~RawClient()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void RawClient::send(const std::string& bytes)
{
    size_t sent = 0;
    while (m_fd >= 0 && sent < bytes.size())
    {
        // send may take only part of the bytes, so the loop goes on from there. MSG_NOSIGNAL turns
        // a connection closed by the server into an error return instead of a SIGPIPE that would
        // kill the test process.
        const ssize_t n = ::send(m_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        sent += size_t(n);
    }
}

void RawClient::finish_sending()
{
    if (m_fd >= 0)
        ::shutdown(m_fd, SHUT_WR);
}

std::string RawClient::read_to_end()
{
    std::string out;
    char buffer[4096];
    while (m_fd >= 0)
    {
        // Zero is the server's orderly close and a negative value an error or the timeout; what
        // has arrived so far is returned either way.
        const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        out.append(buffer, size_t(n));
    }
    return out;
}

std::string raw_exchange(std::uint16_t port, const std::string& request)
{
    RawClient client(port);
    client.send(request);
    client.finish_sending();
    return client.read_to_end();
}

bool port_refuses(std::uint16_t port)
{
    return !RawClient(port).connected();
}

std::uint16_t closed_port()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Port 0 lets the kernel choose a free one, and getsockname writes that choice back into
    // address before the socket is closed.
    auto address = loopback(0);
    ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

} // namespace lurq::desktop_auth::testing
