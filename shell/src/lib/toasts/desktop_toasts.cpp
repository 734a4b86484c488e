/*
 * Sends toasts and remembers, by the id the notifier answers, which conversation each one leads
 * to. The notifier calls back with that id: a click looks the route up, a close removes it. A
 * click leaves the route in place.
 */
#include "lib/toasts/desktop_toasts.hpp"

#include <algorithm>

#include "framework/logging.hpp"
#include "lib/app_events.hpp"
#include "lib/window_policy.hpp"

namespace lurq::lib
{

DesktopToasts::DesktopToasts(framework::App& app, std::shared_ptr<framework::plugins::Notifier> notifier)
    : m_app(app), m_notifier(std::move(notifier))
{
    if (m_notifier)
    {
        // Both callbacks capture this, which is why the object cannot be copied and the destructor
        // replaces them with empty ones.
        m_notifier->set_events(
            {[this](std::uint32_t id) { on_activated(id); }, [this](std::uint32_t id) { on_closed(id); }});
    }
}

DesktopToasts::~DesktopToasts()
{
    if (m_notifier)
    {
        m_notifier->set_events({});
    }
}

void DesktopToasts::show(const std::string& title, const std::string& body, ToastRoute route)
{
    auto sent = m_notifier ? m_notifier->send(framework::plugins::Notification{title, body})
                           : util::result<std::uint32_t>(util::make_error("unavailable", "no notification service"));
    if (!sent)
    {
        framework::app_log()->warn("desktop toast show failed: {}: {}", sent.error().code, sent.error().message);
        return;
    }
    // An id the notifier hands out again must not find the older toast's route, so that one goes
    // first and each id has one entry at most.
    on_closed(sent.value());
    m_routes.emplace_back(sent.value(), std::move(route));
    if (m_routes.size() > max_routes)
    {
        m_routes.pop_front();
    }
}

void DesktopToasts::on_activated(std::uint32_t id)
{
    auto found = std::find_if(m_routes.begin(), m_routes.end(), [id](const auto& entry) { return entry.first == id; });
    if (found == m_routes.end())
    {
        return;
    }
    // A copy, since a close reported during the calls below would erase the entry and leave the
    // iterator dangling.
    const ToastRoute route = found->second;
    show_main_window(m_app);
    if (route.conversation_id && route.conversation_type)
    {
        (void)emit_to_window(
            m_app, "main", "tray://open-conversation",
            nlohmann::json{{"conversationId", *route.conversation_id}, {"conversationType", *route.conversation_type}});
    }
}

void DesktopToasts::on_closed(std::uint32_t id)
{
    m_routes.erase(
        std::remove_if(m_routes.begin(), m_routes.end(), [id](const auto& entry) { return entry.first == id; }),
        m_routes.end());
}

} // namespace lurq::lib
