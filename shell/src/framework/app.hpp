#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "framework/app_context.hpp"
#include "framework/invoke.hpp"
#include "framework/plugin.hpp"
#include "framework/runtime.hpp"
#include "framework/window.hpp"

namespace lurq::framework
{

using StateMap = std::unordered_map<std::type_index, std::shared_ptr<void>>;
using WindowEventHook = std::function<void(App&, Window&, WindowEvent&)>;

/// The running application handed to plugins, hooks and commands. Main thread only unless a method says
/// otherwise.
class App
{
  public:
    App(AppContext context, Runtime& runtime, StateMap states, CommandDispatcher dispatcher,
        std::vector<WindowEventHook> window_hooks);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    const AppContext& context() const { return m_context; }
    Runtime& runtime() { return m_runtime; }

    /// The window with this label, or nullptr.
    Window* get_window(std::string_view label);
    /// Creates a window on its configured page; every plugin configures its web view first.
    /// Fails with "window_exists" when the label is taken.
    util::result<Window*> create_window(const WindowConfig& config);

    /// The managed state of type T, or nullptr when none was registered.
    template <class T>
    T* try_state()
    {
        auto found = m_states.find(std::type_index(typeid(T)));
        return found == m_states.end() ? nullptr : static_cast<T*>(found->second.get());
    }

    /// Registers a managed state while the application runs (the setup hook's states). Errors:
    /// "duplicate_state" when a state of type T exists.
    template <class T, class... Args>
    util::result<T*> manage(Args&&... args)
    {
        const std::type_index key(typeid(T));
        if (m_states.contains(key))
        {
            return util::make_error("duplicate_state",
                                    std::string("managed state registered twice: ") + typeid(T).name());
        }
        auto state = std::make_shared<T>(std::forward<Args>(args)...);
        T* raw = state.get();
        m_states.emplace(key, std::move(state));
        return raw;
    }

    /// Queues work on the main thread. Safe from any thread.
    void dispatch(std::function<void()> task) { m_runtime.dispatch(std::move(task)); }
    /// Ends the application with `exit_code`: before the loop runs, the run step stops there; later the loop ends.
    void exit(int exit_code);
    std::optional<int> pending_exit() const { return m_pending_exit; }

    /// The command table set on the builder (empty when none was set).
    const CommandDispatcher& command_dispatcher() const { return m_dispatcher; }

    void add_plugin(std::unique_ptr<Plugin> plugin);
    const std::vector<std::unique_ptr<Plugin>>& plugins() const { return m_plugins; }

    void set_loop_running(bool running) { m_loop_running = running; }

  private:
    void handle_window_event(Window& window, WindowEvent& event);

    AppContext m_context;
    Runtime& m_runtime;
    StateMap m_states;
    CommandDispatcher m_dispatcher;
    std::vector<WindowEventHook> m_window_hooks;
    std::vector<std::unique_ptr<Window>> m_windows;
    std::optional<int> m_pending_exit;
    bool m_loop_running = false;
    // Last member: plugins may own threads that call back into the members above, so they go first (in reverse
    // registration order, see ~App).
    std::vector<std::unique_ptr<Plugin>> m_plugins;
};

} // namespace lurq::framework
