#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "framework/app.hpp"
#include "framework/app_context.hpp"
#include "framework/invoke.hpp"
#include "framework/plugin.hpp"
#include "framework/runtime.hpp"
#include "util/result.hpp"

namespace lurq::framework
{

using SetupHook = std::function<util::result<void>(App&)>;

/// Collects plugins, managed states and hooks, then runs the application. Used on the main thread.
class AppBuilder
{
  public:
    /// Plugins initialise in the order they are added.
    AppBuilder& plugin(std::unique_ptr<Plugin> plugin);

    /// Registers one managed state of type T. A second registration of the same type is a fatal start-up
    /// error: `run` then fails with "duplicate_state" before anything else happens.
    template <class T, class... Args>
    AppBuilder& manage(Args&&... args)
    {
        const std::type_index key(typeid(T));
        if (m_states.contains(key))
        {
            if (!m_error)
            {
                m_error = util::make_error("duplicate_state",
                                           std::string("managed state registered twice: ") + typeid(T).name());
            }
            return *this;
        }
        m_states.emplace(key, std::make_shared<T>(std::forward<Args>(args)...));
        return *this;
    }

    /// Runs once after the configured windows exist and before the event loop.
    AppBuilder& setup(SetupHook hook);
    AppBuilder& invoke_handler(CommandDispatcher dispatcher);
    AppBuilder& on_window_event(WindowEventHook hook);
    /// Storage, automation and page serving for the toolkit; the scheme and the names come from the context.
    AppBuilder& runtime_options(RuntimeOptions options);

    /// The first fatal registration error, if any.
    const std::optional<util::Error>& error() const { return m_error; }

    /// Initialises the plugins in order, starts the toolkit, creates the configured windows, runs the setup
    /// hook, then the event loop; answers the loop's exit code (or the code a plugin ended the start with).
    util::result<int> run(AppContext context, Runtime& runtime);

  private:
    std::vector<std::unique_ptr<Plugin>> m_plugins;
    StateMap m_states;
    SetupHook m_setup;
    CommandDispatcher m_dispatcher;
    std::vector<WindowEventHook> m_window_hooks;
    RuntimeOptions m_runtime_options;
    std::optional<util::Error> m_error;
};

} // namespace lurq::framework
