#pragma once

#include <cstdint>
#include <deque>
#include <optional>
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
    /// The ids of this many recent notifications are remembered to match the service's signals to ours.
    static constexpr std::size_t max_tracked = 256;

    /// `app_name` names the sender; `desktop_entry` is the installed .desktop file's name without ".desktop".
    GioNotifier(std::string app_name, std::string desktop_entry);
    ~GioNotifier() override;
    GioNotifier(const GioNotifier&) = delete;
    GioNotifier& operator=(const GioNotifier&) = delete;

    bool available() override;
    util::result<std::uint32_t> send(const framework::plugins::Notification& notification) override;
    void set_events(framework::plugins::NotificationEvents events) override { m_events = std::move(events); }

  private:
    bool connect();
    bool supports_body_markup();
    bool is_ours(std::uint32_t id) const;
    void forget(std::uint32_t id);
    static void on_signal(GDBusConnection*, const char*, const char*, const char*, const char* signal,
                          GVariant* parameters, void* self);
    void handle_signal(const char* signal, GVariant* parameters);

    std::string m_app_name;
    std::string m_desktop_entry;
    GDBusConnection* m_bus = nullptr;
    unsigned int m_subscription = 0;
    std::deque<std::uint32_t> m_sent;
    std::optional<bool> m_body_markup;
    framework::plugins::NotificationEvents m_events;
};

} // namespace lurq::platform
