#pragma once

#include "desktop_auth/proxy_resolver.hpp"

namespace lurq::platform
{

/// The Linux system proxy: the desktop's proxy settings (org.gnome.system.proxy), the *_proxy environment
/// variables, and GIO's proxy resolver for the list per URL. Stateless; every call is safe from any thread and
/// may block (configuration scripts, discovery).
class GioProxyResolver final : public desktop_auth::ProxyResolver
{
  public:
    std::optional<std::string> configured_proxy(std::string_view scheme) override;
    std::optional<std::string> autoconfig_url() override;
    bool auto_discovery_enabled() override;
    util::result<std::string> proxies_for_url(const std::string& url) override;
};

} // namespace lurq::platform
