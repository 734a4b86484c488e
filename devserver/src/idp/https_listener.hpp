#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "util/result.hpp"

namespace lurq::devserver::idp
{

class IdentityProvider;

/// The provider's own HTTPS port on 127.0.0.1, with a certificate and key from PEM files (the test scripts make them
/// with a throwaway authority). One thread serves every connection; a stalled answer holds only its own connection.
class HttpsListener
{
  public:
    explicit HttpsListener(std::shared_ptr<IdentityProvider> provider);
    ~HttpsListener();
    HttpsListener(const HttpsListener&) = delete;
    HttpsListener& operator=(const HttpsListener&) = delete;

    /// Port 0 picks a free port. "invalid_argument" for unreadable certificate or key files, "listen_failed" when
    /// the port cannot be bound.
    util::result<void> start(uint16_t port, const std::string& cert_file, const std::string& key_file);
    void stop();
    uint16_t port() const { return m_port; }

  private:
    struct State;
    std::shared_ptr<IdentityProvider> m_provider;
    std::unique_ptr<State> m_state;
    std::thread m_thread;
    uint16_t m_port = 0;
};

} // namespace lurq::devserver::idp
