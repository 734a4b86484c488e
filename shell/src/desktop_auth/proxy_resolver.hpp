#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "util/result.hpp"

namespace lurq::desktop_auth
{

/// The system's proxy settings and resolver. Every call may block (configuration scripts, discovery) and comes
/// from a blocking worker thread, so implementations must be safe from any thread.
class ProxyResolver
{
  public:
    virtual ~ProxyResolver() = default;

    /// The proxy configured for a scheme ("https", "socks"), or nothing when none is set.
    virtual std::optional<std::string> configured_proxy(std::string_view scheme) = 0;

    /// The automatic-configuration script address, or nothing when none is set.
    virtual std::optional<std::string> autoconfig_url() = 0;

    /// Whether automatic proxy discovery is on.
    virtual bool auto_discovery_enabled() = 0;

    /// The proxies for url as proxy URLs joined with ",", "direct://" meaning a direct connection; an error when
    /// the resolver fails.
    virtual util::result<std::string> proxies_for_url(const std::string& url) = 0;
};

} // namespace lurq::desktop_auth
