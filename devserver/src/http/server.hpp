#pragma once

#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include <boost/asio/io_context.hpp>

#include "util/result.hpp"

namespace lurq::devserver::app
{
class App;
}

namespace lurq::devserver::http
{

/// The two listeners on 127.0.0.1: the public port (API, downloads, "/ws") and the control port (test controls,
/// never reachable through the public port). Port 0 picks a free port; `port()` tells which.
class Server
{
  public:
    explicit Server(app::App& app);
    ~Server();

    util::result<void> start(uint16_t port, uint16_t control_port, int threads);
    void stop();
    /// Blocks until stop() (or a signal handler calling it).
    void wait();

    uint16_t port() const { return m_port; }
    uint16_t control_port() const { return m_control_port; }

  private:
    app::App& m_app;
    boost::asio::io_context m_io;
    std::vector<std::thread> m_threads;
    std::vector<std::shared_ptr<void>> m_listeners;
    uint16_t m_port = 0;
    uint16_t m_control_port = 0;
};

} // namespace lurq::devserver::http
