#pragma once

#include "framework/plugins/updater.hpp"

namespace lurq::platform
{

/// libcurl GET: certificates and host names verified, redirects followed within https, the proxy from the
/// desktop's proxy settings (GProxyResolver; "direct://" means none). Safe from any thread.
class CurlHttpClient : public framework::plugins::HttpClient
{
  public:
    util::result<std::string> get(const std::string& url, std::size_t max_bytes) override;
};

} // namespace lurq::platform
