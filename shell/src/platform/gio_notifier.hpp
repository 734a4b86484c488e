#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "framework/plugins/notifications_plugin.hpp"

typedef struct _GDBusConnection GDBusConnection;
typedef struct _GVariant GVariant;

namespace lurq::platform
{

/// Desktop notifications through the freedesktop notification service on the session bus. Main thread only.
class GioNotifier : public framework::plugins::Notifier
{
  public:
    /// Runs on the main thread when the user clicks one of our notifications (the "default" action).
    using ActivationHandler = std::function<void(std::uint32_t id)>;

    explicit GioNotifier(std::string app_name);
    ~GioNotifier() override;
    GioNotifier(const GioNotifier&) = delete;
    GioNotifier& operator=(const GioNotifier&) = delete;

    bool available() override;
    util::result<void> send(const framework::plugins::Notification& notification) override;

    /// Sends and answers the service's id. Errors: "unavailable" (no bus or no service), "notify_failed".
    util::result<std::uint32_t> notify(const framework::plugins::Notification& notification);

    void set_activation_handler(ActivationHandler handler) { m_on_activated = std::move(handler); }

  private:
    bool connect();
    bool supports_body_markup();
    static void on_signal(GDBusConnection*, const char*, const char*, const char*, const char* signal,
                          GVariant* parameters, void* self);

    std::string m_app_name;
    GDBusConnection* m_bus = nullptr;
    unsigned int m_subscription = 0;
    std::set<std::uint32_t> m_sent;
    std::optional<bool> m_body_markup;
    ActivationHandler m_on_activated;
};

} // namespace lurq::platform
