#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace lurq::desktop_auth::testing
{

struct TlsReply
{
    int status = 200;
    std::string body;
    std::string extra_headers;
    /// Never answer; the connection is held until the server stops.
    bool stall = false;
};

/// A small HTTPS server on 127.0.0.1 with a throwaway self-signed certificate (made with the openssl tool in a
/// temporary folder), answering each request through a handler on its own thread.
class TlsTestServer
{
  public:
    using Handler = std::function<TlsReply(const std::string& request)>;

    explicit TlsTestServer(Handler handler);
    ~TlsTestServer();
    TlsTestServer(const TlsTestServer&) = delete;
    TlsTestServer& operator=(const TlsTestServer&) = delete;

    bool started() const { return m_listen_fd >= 0 && m_context != nullptr; }
    std::uint16_t port() const { return m_port; }
    std::string url(const std::string& path) const;
    /// The certificate to trust for this server.
    static const std::string& ca_file();
    /// Every request received so far, head and body.
    std::vector<std::string> requests();

  private:
    void serve();
    void serve_one(int connection);

    Handler m_handler;
    void* m_context = nullptr;
    int m_listen_fd = -1;
    int m_stop_fd = -1;
    std::uint16_t m_port = 0;
    std::mutex m_mutex;
    std::vector<std::string> m_requests;
    std::thread m_thread;
};

} // namespace lurq::desktop_auth::testing
