/*
 * Connects each window's page to the shared bridge through two message handlers, one for calls and
 * one for events. A call goes from the page through the bridge, which may hand it to the
 * application's command dispatcher, and its outcome returns as encoded text on the main thread.
 * Events take the other way, from the bus to the window's channel and out through the request the
 * page keeps open. `initialize` must run before `configure_web_view`, which copies the runtime and
 * the thread id it stores, and a window's events start only once `on_window_created` attaches the
 * channel.
 */
#include "framework/bridge_plugin.hpp"

#include "framework/app.hpp"
#include "framework/bridge_message.hpp"
#include "framework/bridge_script.hpp"
#include "framework/page_scheme.hpp"
#include "util/crypto.hpp"

namespace lurq::framework
{

namespace
{

/// A page's pending answer. The toolkit's reply object may be touched only on the main thread, so an answer from
/// a worker is moved there (once), and a reply object released on a worker is released there too.
std::shared_ptr<ScriptMessageReply> main_thread_reply(ScriptMessageReply reply, Runtime* runtime,
                                                      std::thread::id main_thread)
{
    return std::shared_ptr<ScriptMessageReply>(new ScriptMessageReply(std::move(reply)),
                                               [runtime, main_thread](ScriptMessageReply* held)
                                               {
                                                   // The last owner may let go on either thread. On the
                                                   // main thread the reply is deleted at once.
                                                   // Elsewhere a task with an empty body takes
                                                   // ownership, so the reply goes away with that task
                                                   // and not on the worker.
                                                   if (std::this_thread::get_id() == main_thread)
                                                   {
                                                       delete held;
                                                       return;
                                                   }
                                                   runtime->dispatch(
                                                       [owned = std::shared_ptr<ScriptMessageReply>(held)] {});
                                               });
}

} // namespace

BridgePlugin::BridgePlugin(std::shared_ptr<Bridge> bridge) : m_bridge(std::move(bridge)) {}

util::result<void> BridgePlugin::initialize(App& app)
{
    m_runtime = &app.runtime();
    // Replies compare their thread with this id later, so `initialize` has to run on the main
    // thread.
    m_main_thread = std::this_thread::get_id();
    m_bridge->set_permissions(app.context().permissions);
    m_bridge->set_app_command_sink(
        [&app](Invocation call, InvokeResolver reply)
        {
            // The dispatcher is fetched for each call, not once here, so the sink uses what the
            // application holds at that moment. Calling an empty std::function would throw, hence
            // the test: with no dispatcher, a call of "save" is rejected with "command save not
            // found".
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
    // The handlers hold the bridge weakly, so they don't keep it alive. Each call locks it afresh
    // and gets an error reply once it is gone.
    std::weak_ptr<Bridge> weak_bridge = m_bridge;
    Runtime* runtime = m_runtime;
    const std::thread::id main_thread = m_main_thread;
    setup.message_handlers[std::string(invoke_handler_name)] =
        [weak_bridge, runtime, main_thread](std::string_view label, std::string body, ScriptMessageReply reply)
    {
        auto bridge = weak_bridge.lock();
        if (!bridge)
        {
            return reply(util::make_error("unavailable"));
        }
        auto pending = main_thread_reply(std::move(reply), runtime, main_thread);
        bridge->handle_message(body, label,
                               [pending, runtime, main_thread](util::result<nlohmann::json> outcome)
                               {
                                   // Encoding happens on whichever thread settles the call, so
                                   // only finished text crosses to the main thread. The posted
                                   // task shares `pending`, which keeps the reply alive until it
                                   // has run.
                                   std::string text = encode_bridge_reply(outcome);
                                   if (std::this_thread::get_id() == main_thread)
                                   {
                                       return (*pending)(std::move(text));
                                   }
                                   runtime->dispatch([pending, text = std::move(text)] { (*pending)(text); });
                               });
    };
    setup.message_handlers[std::string(events_handler_name)] =
        [this, weak_bridge](std::string_view label, std::string body, ScriptMessageReply reply)
    {
        auto bridge = weak_bridge.lock();
        // With exceptions turned off, malformed text gives a discarded value, which fails the
        // is_object test below.
        auto message = nlohmann::json::parse(body, nullptr, false);
        // The order of these tests matters: the bridge must exist before its key is read, and
        // "key" must be a string before `get` converts it, since `get` throws on another type.
        const bool keyed = bridge && message.is_object() && message.contains("key") && message["key"].is_string() &&
                           util::constant_time_equal(message["key"].get<std::string>(), bridge->invoke_key());
        auto channel = m_channels.find(label);
        // A wrong key and a label without a channel get the same answer, so the page can't tell
        // them apart.
        if (!keyed || channel == m_channels.end())
        {
            return reply(util::make_error("permission_denied"));
        }
        const auto document = message.find("document");
        if (document == message.end() || !is_document_id(*document))
        {
            return reply(util::make_error("invalid_argument", "`document` must be a short id"));
        }
        channel->second->open_request(document->get<std::string>(), std::move(reply));
    };
    // Configuring the same label again keeps the existing channel, along with its queued events
    // and its record of documents.
    if (!m_channels.contains(window.label))
    {
        m_channels.emplace(window.label, std::make_shared<PageEventChannel>([runtime](std::function<void()> task)
                                                                            { runtime->dispatch(std::move(task)); }));
    }
}

void BridgePlugin::on_window_created(Window& window)
{
    // Only a window that exists receives events; until then an event for its label is dropped.
    if (auto channel = m_channels.find(window.label()); channel != m_channels.end())
    {
        // The bus keeps only a weak pointer; `m_channels` is what keeps the channel alive.
        m_events.attach(window.label(), channel->second);
    }
}

// Returns the first match in plugin order. The application still owns the plugin, so the pointer
// must not be deleted or kept beyond it.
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
