#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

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

/// What happens to notifications a notifier sent, reported with the id `send` answered. Main thread.
struct NotificationEvents
{
    std::function<void(std::uint32_t id)> activated; // the user clicked the notification's body
    std::function<void(std::uint32_t id)> closed;    // expired, dismissed or closed for any other reason
};

/// The desktop's notification service. Main thread only.
class Notifier
{
  public:
    virtual ~Notifier() = default;
    /// Whether a notification service is there to show anything.
    virtual bool available() = 0;
    /// Shows a notification whose click activates it; answers the service's id for it.
    /// Errors: "unavailable" without a service, "notify_failed" with the service's message.
    virtual util::result<std::uint32_t> send(const Notification& notification) = 0;
    /// Replaces who hears about this notifier's notifications; events for other ids never arrive.
    virtual void set_events(NotificationEvents events) = 0;
};

/// Message text for a notification body that a service reads as markup: "&", "<" and ">" become entities, so
/// the text shows as written. Safe from any thread.
std::string escape_notification_markup(std::string_view text);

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
