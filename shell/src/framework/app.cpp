/*
 * Holds the running application together: it owns the windows, states and plugins and borrows the
 * runtime. Creating a window passes through the plugins twice, once to configure the web view and
 * once when the window exists, and the window's later events come back through the registered
 * hooks.
 */
#include "framework/app.hpp"

#include "framework/page_scheme.hpp"

namespace lurq::framework
{

App::App(AppContext context, Runtime& runtime, StateMap states, CommandDispatcher dispatcher,
         std::vector<WindowEventHook> window_hooks)
    : m_context(std::move(context)),
      m_runtime(runtime),
      m_states(std::move(states)),
      m_dispatcher(std::move(dispatcher)),
      m_window_hooks(std::move(window_hooks))
{
}

App::~App()
{
    // Last registered, first gone: a plugin's workers answer through the plugins registered before it (the
    // bridge first of all), and stop before windows and states go away.
    while (!m_plugins.empty())
    {
        m_plugins.pop_back();
    }
}

Window* App::get_window(std::string_view label)
{
    for (auto& window : m_windows)
    {
        if (window->label() == label)
        {
            return window.get();
        }
    }
    return nullptr;
}

util::result<Window*> App::create_window(const WindowConfig& config)
{
    if (get_window(config.label) != nullptr)
    {
        return util::make_error("window_exists", "a window labelled \"" + config.label + "\" exists");
    }
    WebViewSetup setup;
    // The plugins fill one shared setup in registration order, so a later plugin sees what earlier
    // ones put there.
    for (auto& plugin : m_plugins)
    {
        plugin->configure_web_view(config, setup);
    }
    auto created =
        m_runtime.create_window(config, setup, page_url(config.page),
                                [this](Window& window, WindowEvent& event) { handle_window_event(window, event); });
    if (!created)
    {
        return created.error();
    }
    Window* window = created.value().get();
    // Stored before the plugins are told, so get_window already finds it from on_window_created.
    // The raw pointer stays valid when the vector grows, because only the owning pointers move.
    m_windows.push_back(std::move(created.value()));
    for (auto& plugin : m_plugins)
    {
        plugin->on_window_created(*window);
    }
    return window;
}

void App::exit(int exit_code)
{
    // Recorded even when no loop is running; the run step reads it between start-up steps.
    m_pending_exit = exit_code;
    if (m_loop_running)
    {
        m_runtime.quit(exit_code);
    }
}

void App::add_plugin(std::unique_ptr<Plugin> plugin)
{
    m_plugins.push_back(std::move(plugin));
}

void App::handle_window_event(Window& window, WindowEvent& event)
{
    for (auto& hook : m_window_hooks)
    {
        hook(*this, window, event);
    }
}

} // namespace lurq::framework
