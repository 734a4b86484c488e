/*
 * Answers the pages' notification operations through a shared notifier. The constructor registers
 * the handlers on the bridge, and each locks a weak pointer when it is called, so once the
 * notifier is gone the page gets an ordinary answer instead of a call on a dead object.
 * escape_notification_markup stands apart from them: the handlers do not call it, and text reaches
 * send as the page gave it.
 */
#include "framework/plugins/notifications_plugin.hpp"

#include "framework/bridge_args.hpp"
#include "framework/logging.hpp"

namespace lurq::framework::plugins
{

std::string escape_notification_markup(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
    {
        switch (c)
        {
        // Each input character is handled once, so the '&' of an entity just written is not
        // escaped again: "a<&" becomes "a&lt;&amp;".
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

NotificationsPlugin::NotificationsPlugin(std::shared_ptr<Bridge> bridge, std::shared_ptr<Notifier> notifier)
    : m_notifier(std::move(notifier))
{
    // The handlers are stored in the bridge, and a strong pointer there would keep the notifier
    // alive after the plugin has released it.
    std::weak_ptr<Notifier> weak = m_notifier;
    bridge->add_operation("notification:is_permission_granted",
                          [weak](const nlohmann::json&, const CallContext&, InvokeResolver reply)
                          {
                              auto notifier = weak.lock();
                              reply(nlohmann::json(notifier && notifier->available()));
                          });
    bridge->add_operation("notification:request_permission",
                          [weak](const nlohmann::json&, const CallContext&, InvokeResolver reply)
                          {
                              auto notifier = weak.lock();
                              reply(nlohmann::json(notifier && notifier->available() ? "granted" : "denied"));
                          });
    bridge->add_operation("notification:notify",
                          [weak](const nlohmann::json& args, const CallContext&, InvokeResolver reply)
                          {
                              auto title = arg_string(args, "title", "notification:notify");
                              if (!title)
                              {
                                  // Bad arguments do reject the call, and this happens before the
                                  // notifier is used.
                                  return reply(title.error());
                              }
                              auto body = arg_optional_string(args, "body", "notification:notify");
                              if (!body)
                              {
                                  return reply(body.error());
                              }
                              auto notifier = weak.lock();
                              // An absent body is sent as an empty string. A notifier that is gone
                              // becomes an "unavailable" error, so it takes the same logging path
                              // as a failed send.
                              auto sent = notifier ? notifier->send(Notification{*title, body->value_or("")})
                                                   : util::result<std::uint32_t>(util::make_error("unavailable"));
                              if (!sent)
                              {
                                  app_log()->info("notification not shown: {}", sent.error().code);
                              }
                              reply(nlohmann::json(nullptr));
                          });
}

} // namespace lurq::framework::plugins
