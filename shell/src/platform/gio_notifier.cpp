/*
 * Sends desktop notifications over D-Bus and reports clicks and closings back through the
 * registered events. The bus connection is opened on first use, together with one signal
 * subscription that lasts until the destructor. Each successful send stores the id chosen by the
 * service, and incoming signals are matched against these ids, because the service also announces
 * other programs' notifications. The calls are synchronous and block the calling thread until a
 * reply or the timeout.
 */
#include "platform/gio_notifier.hpp"

#include <algorithm>

#include <gio/gio.h>

#include "framework/logging.hpp"

namespace lurq::platform
{
namespace
{

constexpr const char* service = "org.freedesktop.Notifications";
constexpr const char* path = "/org/freedesktop/Notifications";
// Upper limit for each blocking call, so a service that hangs holds up the caller for at most two
// seconds per call.
constexpr int call_timeout_ms = 2000;

} // namespace

GioNotifier::GioNotifier(std::string app_name, std::string desktop_entry)
    : m_app_name(std::move(app_name)), m_desktop_entry(std::move(desktop_entry))
{
}

GioNotifier::~GioNotifier()
{
    if (m_bus != nullptr)
    {
        // The subscription holds a bare pointer to this object, so it is removed before the
        // connection reference is dropped.
        if (m_subscription != 0)
        {
            g_dbus_connection_signal_unsubscribe(m_bus, m_subscription);
        }
        g_object_unref(m_bus);
    }
}

// Later calls return at once when a connection exists. After a failure m_bus stays null, so the
// next call tries again.
bool GioNotifier::connect()
{
    if (m_bus != nullptr)
    {
        return true;
    }
    m_bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (m_bus == nullptr)
    {
        return false;
    }
    // The null member name lets through all signals from this service and path; handle_signal
    // picks out the two it needs. GDBus delivers them through the main context of the subscribing
    // thread, so that loop must run for events to arrive.
    m_subscription = g_dbus_connection_signal_subscribe(
        m_bus, nullptr, service, nullptr, path, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
        reinterpret_cast<GDBusSignalCallback>(&GioNotifier::on_signal), this, nullptr);
    return true;
}

bool GioNotifier::is_ours(std::uint32_t id) const
{
    return std::find(m_sent.begin(), m_sent.end(), id) != m_sent.end();
}

void GioNotifier::forget(std::uint32_t id)
{
    m_sent.erase(std::remove(m_sent.begin(), m_sent.end(), id), m_sent.end());
}

void GioNotifier::on_signal(GDBusConnection*, const char*, const char*, const char*, const char* signal,
                            GVariant* parameters, void* self)
{
    // A GDBus callback: a click handler that throws is logged, never thrown into GLib.
    try
    {
        static_cast<GioNotifier*>(self)->handle_signal(signal, parameters);
    }
    catch (const std::exception& failure)
    {
        framework::app_log()->error("notification signal handler failed: {}", failure.what());
    }
    catch (...)
    {
        framework::app_log()->error("notification signal handler failed");
    }
}

// The parameter types are checked before unpacking, since g_variant_get requires a matching
// format. Other signals and unexpected shapes are ignored.
void GioNotifier::handle_signal(const char* signal, GVariant* parameters)
{
    if (g_strcmp0(signal, "ActionInvoked") == 0 && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)")))
    {
        guint32 id = 0;
        const gchar* action = nullptr;
        // The "&s" form borrows the text from parameters, so action must not be freed or kept
        // after this call.
        g_variant_get(parameters, "(u&s)", &id, &action);
        if (is_ours(id) && g_strcmp0(action, "default") == 0 && m_events.activated)
        {
            m_events.activated(id);
        }
    }
    else if (g_strcmp0(signal, "NotificationClosed") == 0 && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(uu)")))
    {
        guint32 id = 0;
        guint32 reason = 0;
        g_variant_get(parameters, "(uu)", &id, &reason);
        if (is_ours(id))
        {
            // Forgotten before the handler runs, so the id is gone even if the handler throws, and
            // a repeated close signal is ignored.
            forget(id);
            if (m_events.closed)
            {
                m_events.closed(id);
            }
        }
    }
}

bool GioNotifier::available()
{
    if (!connect())
    {
        return false;
    }
    // A real call to the service is made because a session bus can exist without a notification
    // service; any valid reply counts.
    GVariant* reply = g_dbus_connection_call_sync(m_bus, service, path, service, "GetServerInformation", nullptr,
                                                  G_VARIANT_TYPE("(ssss)"), G_DBUS_CALL_FLAGS_NONE, call_timeout_ms,
                                                  nullptr, nullptr);
    if (reply == nullptr)
    {
        return false;
    }
    g_variant_unref(reply);
    return true;
}

util::result<std::uint32_t> GioNotifier::send(const framework::plugins::Notification& notification)
{
    if (!connect())
    {
        return util::make_error("unavailable", "no session bus");
    }
    GVariantBuilder actions;
    g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
    // Actions are pairs of key and label. The key "default" stands for a click on the notification
    // itself, and handle_signal looks for the same key.
    g_variant_builder_add(&actions, "s", "default");
    g_variant_builder_add(&actions, "s", "Open");
    GVariantBuilder hints;
    g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&hints, "{sv}", "desktop-entry", g_variant_new_string(m_desktop_entry.c_str()));
    // Servers with body markup would read "<b>" in a message as formatting; the text must arrive as written.
    const std::string body =
        supports_body_markup() ? framework::plugins::escape_notification_markup(notification.body) : notification.body;
    GError* error = nullptr;
    // Expiry -1: the server's own default.
    GVariant* reply =
        g_dbus_connection_call_sync(m_bus, service, path, service, "Notify",
                                    g_variant_new("(susssasa{sv}i)", m_app_name.c_str(), 0u, "",
                                                  notification.title.c_str(), body.c_str(), &actions, &hints, -1),
                                    G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, call_timeout_ms, nullptr, &error);
    if (reply == nullptr)
    {
        // Only a missing service is reported as "unavailable"; a timeout or a refusal becomes
        // "notify_failed".
        const bool missing = error != nullptr && g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN);
        std::string message = error != nullptr ? error->message : "no reply";
        g_clear_error(&error);
        return util::make_error(missing ? "unavailable" : "notify_failed", message);
    }
    guint32 id = 0;
    g_variant_get(reply, "(u)", &id);
    g_variant_unref(reply);
    // A signal for this id cannot be handled before this line when send runs on the subscribing
    // thread, as signals wait for its main loop.
    m_sent.push_back(id);
    // With 256 ids kept, the next one pushes out the oldest, whose later signals are then ignored.
    if (m_sent.size() > max_tracked)
    {
        m_sent.pop_front();
    }
    return std::uint32_t{id};
}

bool GioNotifier::supports_body_markup()
{
    if (m_body_markup.has_value())
    {
        return *m_body_markup;
    }
    GVariant* reply =
        g_dbus_connection_call_sync(m_bus, service, path, service, "GetCapabilities", nullptr, G_VARIANT_TYPE("(as)"),
                                    G_DBUS_CALL_FLAGS_NONE, call_timeout_ms, nullptr, nullptr);
    // A failed query is not cached, so the next send asks again; this message goes out unescaped.
    if (reply == nullptr)
    {
        return false;
    }
    GVariantIter* capabilities = nullptr;
    const gchar* capability = nullptr;
    bool markup = false;
    g_variant_get(reply, "(as)", &capabilities);
    // The loop runs to its end without a break, and "&s" borrows each string from reply, so
    // nothing needs freeing per step.
    while (g_variant_iter_loop(capabilities, "&s", &capability))
    {
        markup = markup || g_strcmp0(capability, "body-markup") == 0;
    }
    g_variant_iter_free(capabilities);
    g_variant_unref(reply);
    m_body_markup = markup;
    return markup;
}

} // namespace lurq::platform
