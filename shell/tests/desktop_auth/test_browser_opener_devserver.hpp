#pragma once

#include <cstdint>
#include <string>

namespace lurq::desktop_auth::testing
{

/// The real devserver with its stand-in identity provider, started from a built binary on free ports with a
/// throwaway certificate authority from scripts/lib/test-ca.sh; stopped (by its process id) on destruction.
class DevserverWithIdp
{
  public:
    DevserverWithIdp();
    ~DevserverWithIdp();
    DevserverWithIdp(const DevserverWithIdp&) = delete;
    DevserverWithIdp& operator=(const DevserverWithIdp&) = delete;

    /// Empty when running; otherwise why not (no binary built, start failed).
    const std::string& unavailable() const { return m_unavailable; }
    std::string idp_url(const std::string& path) const;
    std::string api_url(const std::string& path) const;
    std::string control_url(const std::string& path) const;
    const std::string& ca_file() const { return m_ca_file; }

  private:
    std::string m_unavailable;
    std::string m_dir;
    std::string m_ca_file;
    int m_pid = -1;
    std::uint16_t m_api_port = 0;
    std::uint16_t m_control_port = 0;
    std::uint16_t m_idp_port = 0;
};

/// One plain-http request; the status and body, or status 0 when it failed.
struct PlainAnswer
{
    long status = 0;
    std::string body;
};
PlainAnswer plain_http(const std::string& method, const std::string& url, const std::string& json_body = {});

} // namespace lurq::desktop_auth::testing
