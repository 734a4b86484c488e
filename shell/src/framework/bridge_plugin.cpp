#include "framework/bridge_plugin.hpp"

#include "framework/app.hpp"
#include "framework/bridge_message.hpp"
#include "framework/bridge_script.hpp"
#include "framework/page_scheme.hpp"
#include "util/crypto.hpp"

namespace lurq::framework
{

BridgePlugin::BridgePlugin(std::shared_ptr<Bridge> bridge) : m_bridge(std::move(bridge)) {}

void BridgePlugin::post(std::function<void()> task)
{
    m_app->dispatch(std::move(task));
}

util::result<void> BridgePlugin::initialize(App& app)
{
    m_app = &app;
    m_bridge->set_permissions(app.context().permissions);
    m_bridge->set_app_command_sink(
        [&app](Invocation call, InvokeResolver reply)
        {
            const CommandDispatcher& dispatcher = app.command_dispatcher();
            if (!dispatcher)
            {
                return reply(util::make_error("command_not_found", "command " + call.command + " not found"));
            }
            dispatcher(app, std::move(call), std::move(reply));
        });
    return util::success();
}

void BridgePlugin::configure_web_view(const WindowConfig& window, WebViewSetup& setup)
{
    setup.scripts.push_back(
        UserScript{bridge_script(m_bridge->invoke_key(), page_origin), UserScript::InjectAt::DocumentStart, false});
    std::weak_ptr<Bridge> weak_bridge = m_bridge;
    setup.message_handlers[std::string(invoke_handler_name)] =
        [this, weak_bridge](std::string_view label, std::string body, ScriptMessageReply reply)
    {
        auto bridge = weak_bridge.lock();
        if (!bridge)
        {
            return reply(util::make_error("unavailable"));
        }
        // Replies may come from worker threads (the updater); the page only hears from the main thread.
        auto shared_reply = std::make_shared<ScriptMessageReply>(std::move(reply));
        bridge->handle_message(body, label,
                               [this, shared_reply](util::result<nlohmann::json> outcome)
                               {
                                   std::string text = encode_bridge_reply(outcome);
                                   post([shared_reply, text = std::move(text)] { (*shared_reply)(text); });
                               });
    };
    setup.message_handlers[std::string(events_handler_name)] =
        [this, weak_bridge](std::string_view label, std::string body, ScriptMessageReply reply)
    {
        auto bridge = weak_bridge.lock();
        auto message = nlohmann::json::parse(body, nullptr, false);
        const bool keyed = bridge && message.is_object() && message.contains("key") && message["key"].is_string() &&
                           util::constant_time_equal(message["key"].get<std::string>(), bridge->invoke_key());
        auto channel = m_channels.find(label);
        if (!keyed || channel == m_channels.end())
        {
            return reply(util::make_error("permission_denied"));
        }
        channel->second->open_request(std::move(reply));
    };
    if (!m_channels.contains(window.label))
    {
        m_channels.emplace(window.label, std::make_shared<PageEventChannel>([this](std::function<void()> task)
                                                                            { post(std::move(task)); }));
    }
}

void BridgePlugin::on_window_created(Window& window)
{
    // Only a window that exists receives events; until then an event for its label is dropped.
    if (auto channel = m_channels.find(window.label()); channel != m_channels.end())
    {
        m_events.attach(window.label(), channel->second);
    }
}

BridgePlugin* find_bridge_plugin(App& app)
{
    for (const auto& plugin : app.plugins())
    {
        if (auto* bridge = dynamic_cast<BridgePlugin*>(plugin.get()))
        {
            return bridge;
        }
    }
    return nullptr;
}

} // namespace lurq::framework
