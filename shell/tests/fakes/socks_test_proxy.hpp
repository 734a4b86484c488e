#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace lurq::desktop_auth::testing
{

/// A SOCKS5 proxy on 127.0.0.1 for one connection: no authentication, CONNECT only, then a byte relay. It remembers
/// the target it was asked for.
class SocksTestProxy
{
  public:
    SocksTestProxy();
    ~SocksTestProxy();
    SocksTestProxy(const SocksTestProxy&) = delete;
    SocksTestProxy& operator=(const SocksTestProxy&) = delete;

    std::uint16_t port() const { return m_port; }
    /// "host:port" of the CONNECT request; empty until one came. A name target means the proxy resolved it.
    std::string target();
    /// The address type byte of that request (1 IPv4, 3 name, 4 IPv6).
    int address_type();

  private:
    void serve();

    int m_listen_fd = -1;
    int m_stop_fd = -1;
    std::uint16_t m_port = 0;
    std::mutex m_mutex;
    std::string m_target;
    int m_address_type = 0;
    std::thread m_thread;
};

} // namespace lurq::desktop_auth::testing
