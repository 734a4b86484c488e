#pragma once

#include <memory>
#include <string>

#include "framework/bridge.hpp"
#include "framework/plugin.hpp"
#include "util/result.hpp"

namespace lurq::framework::plugins
{

struct Notification
{
    std::string title;
    std::string body;
};

/// The desktop's notification service. Main thread only.
class Notifier
{
  public:
    virtual ~Notifier() = default;
    /// Whether a notification service is there to show anything.
    virtual bool available() = 0;
    /// Errors: "unavailable" without a service, "notify_failed" with the service's message.
    virtual util::result<void> send(const Notification& notification) = 0;
};

/// The notifications facility: "notification:is_permission_granted" (true exactly when a service runs),
/// "notification:request_permission" ("granted" or "denied", the same rule; nobody is asked on this desktop),
/// "notification:notify" {title, body?} which never rejects for a missing service: the failure is logged.
class NotificationsPlugin : public Plugin
{
  public:
    NotificationsPlugin(std::shared_ptr<Bridge> bridge, std::shared_ptr<Notifier> notifier);
    std::string_view name() const override { return "notifications"; }

  private:
    std::shared_ptr<Notifier> m_notifier;
};

} // namespace lurq::framework::plugins
