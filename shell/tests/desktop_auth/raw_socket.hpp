#pragma once

#include <cstdint>
#include <string>

namespace lurq::desktop_auth::testing
{

/// A connected TCP client to 127.0.0.1:port, closed on destruction. Reads give up after a generous safety
/// timeout so a broken server fails the test instead of hanging it.
class RawClient
{
  public:
    explicit RawClient(std::uint16_t port);
    ~RawClient();
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool connected() const { return m_fd >= 0; }
    void send(const std::string& bytes);
    /// Half-closes the connection: the server sees the end of the request.
    void finish_sending();
    /// Everything the server writes until it closes the connection.
    std::string read_to_end();

  private:
    int m_fd = -1;
};

/// Sends one request on a fresh connection, half-closes it and returns the whole reply.
std::string raw_exchange(std::uint16_t port, const std::string& request);

/// True when a connection to 127.0.0.1:port is refused (nothing listens there).
bool port_refuses(std::uint16_t port);

/// A port on 127.0.0.1 that was free a moment ago and has no listener now.
std::uint16_t closed_port();

} // namespace lurq::desktop_auth::testing
