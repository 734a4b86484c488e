#pragma once

#include <map>
#include <memory>
#include <string>
#include <thread>

#include "framework/bridge.hpp"
#include "framework/events.hpp"
#include "framework/events_channel.hpp"
#include "framework/plugin.hpp"
#include "framework/runtime.hpp"

namespace lurq::framework
{

/// The framework's bridge as a plugin: gives every web view the bridge script and the two message handlers,
/// routes calls through `bridge` (permissions from the context, application commands to the builder's
/// command table) and delivers events. Register it first; facility plugins add their operations to the same
/// bridge.
class BridgePlugin : public Plugin
{
  public:
    explicit BridgePlugin(std::shared_ptr<Bridge> bridge);

    std::string_view name() const override { return "bridge"; }
    util::result<void> initialize(App& app) override;
    void configure_web_view(const WindowConfig& window, WebViewSetup& setup) override;
    void on_window_created(Window& window) override;

    /// Emits to the windows by label or to all; events for windows that are gone are dropped.
    /// Safe from any thread.
    EventBus& events() { return m_events; }

  private:
    std::shared_ptr<Bridge> m_bridge;
    Runtime* m_runtime = nullptr;
    std::thread::id m_main_thread;
    EventBus m_events;
    std::map<std::string, std::shared_ptr<PageEventChannel>, std::less<>> m_channels;
};

/// The shared bridge of a running application (through its BridgePlugin), or null when none was registered.
BridgePlugin* find_bridge_plugin(App& app);

} // namespace lurq::framework
