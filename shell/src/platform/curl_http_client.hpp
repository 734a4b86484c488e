#pragma once

#include <memory>

#include "desktop_auth/proxy_resolver.hpp"
#include "framework/plugins/updater.hpp"

namespace lurq::platform
{

/// libcurl GET: certificates and host names verified, redirects followed within https, and every proxy the
/// system resolver lists for the address tried in its order ("direct://" is a direct connection, "socks://"
/// SOCKS5 with the name resolved by the proxy) until one connects. Without a resolver, or when it fails, the
/// connection is direct. Safe from any thread.
class CurlHttpClient : public framework::plugins::HttpClient
{
  public:
    explicit CurlHttpClient(std::shared_ptr<desktop_auth::ProxyResolver> proxies);
    util::result<std::string> get(const std::string& url, std::size_t max_bytes, std::stop_token stop) override;

  private:
    std::shared_ptr<desktop_auth::ProxyResolver> m_proxies;
};

} // namespace lurq::platform
