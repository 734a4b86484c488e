/*
 * Answers proxy queries from plain fields that a test fills in, so no system settings are read.
 * The three settings getters return their fields directly, while proxies_for_url takes the mutex,
 * notes the URL, waits as long as hold is set and then reads answer. For a pending lookup, a test
 * sets hold before the call, watches looked_up() from another thread and then calls release().
 */
#pragma once

#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "desktop_auth/proxy_resolver.hpp"

namespace lurq::desktop_auth::testing
{

/// Proxy settings held in memory; the answer can be held back until release() to play a slow resolver.
class FakeProxyResolver : public ProxyResolver
{
  public:
    std::map<std::string, std::string> configured;
    std::optional<std::string> autoconfig;
    bool discovery = false;
    /// The resolver's answer; nothing makes it fail.
    std::optional<std::string> answer = std::string("direct://");
    bool hold = false;

    std::optional<std::string> configured_proxy(std::string_view scheme) override
    {
        const auto it = configured.find(std::string(scheme));
        return it == configured.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    std::optional<std::string> autoconfig_url() override { return autoconfig; }
    bool auto_discovery_enabled() override { return discovery; }

    util::result<std::string> proxies_for_url(const std::string& url) override
    {
        std::unique_lock lock(m_mutex);
        // Stored before the wait, so looked_up() can report the URL while the lookup is still
        // held; waiting releases the mutex.
        m_looked_up = url;
        m_released.wait(lock, [&] { return !hold; });
        if (!answer)
            return util::make_error("resolver_failed");
        return *answer;
    }

    void release()
    {
        const std::lock_guard lock(m_mutex);
        hold = false;
        m_released.notify_all();
    }

    std::string looked_up()
    {
        const std::lock_guard lock(m_mutex);
        return m_looked_up;
    }

  private:
    std::mutex m_mutex;
    std::condition_variable m_released;
    std::string m_looked_up;
};

} // namespace lurq::desktop_auth::testing
