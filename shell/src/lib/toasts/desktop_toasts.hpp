#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "framework/app.hpp"
#include "framework/plugins/notifications_plugin.hpp"

namespace lurq::lib
{

/// The conversation a toast opens when clicked; either part may be missing.
struct ToastRoute
{
    std::optional<std::string> conversation_id;
    std::optional<std::string> conversation_type;
};

/// Desktop toasts for new messages through the notifier. A click on a toast brings the main window forward
/// and, when the toast names a conversation, emits "tray://open-conversation" to the main page. The route of a
/// toast is kept until the service reports it closed, for at most `max_routes` toasts (the oldest goes first).
/// Neither title nor body is ever logged. Main thread only.
class DesktopToasts
{
  public:
    static constexpr std::size_t max_routes = 64;

    DesktopToasts(framework::App& app, std::shared_ptr<framework::plugins::Notifier> notifier);
    ~DesktopToasts();
    DesktopToasts(const DesktopToasts&) = delete;
    DesktopToasts& operator=(const DesktopToasts&) = delete;

    /// Shows the toast; a failure is logged at Warn and otherwise ignored.
    void show(const std::string& title, const std::string& body, ToastRoute route);
    void on_activated(std::uint32_t id);
    void on_closed(std::uint32_t id);
    std::size_t tracked() const { return m_routes.size(); }

  private:
    framework::App& m_app;
    std::shared_ptr<framework::plugins::Notifier> m_notifier;
    std::deque<std::pair<std::uint32_t, ToastRoute>> m_routes;
};

} // namespace lurq::lib
