/*
 * Gathers what an application needs through chained calls, then spends it all in a single run. The
 * run moves the collected parts into an App, and start-up goes in a fixed order: plugins, toolkit,
 * windows, setup hook, event loop. A failing step returns its error at once, and the App's
 * destructor then tears down the plugins and windows created so far.
 */
#include "framework/app_builder.hpp"

#include "framework/page_scheme.hpp"

namespace lurq::framework
{

AppBuilder& AppBuilder::plugin(std::unique_ptr<Plugin> plugin)
{
    m_plugins.push_back(std::move(plugin));
    return *this;
}

AppBuilder& AppBuilder::setup(SetupHook hook)
{
    m_setup = std::move(hook);
    return *this;
}

AppBuilder& AppBuilder::invoke_handler(CommandDispatcher dispatcher)
{
    m_dispatcher = std::move(dispatcher);
    return *this;
}

AppBuilder& AppBuilder::on_window_event(WindowEventHook hook)
{
    m_window_hooks.push_back(std::move(hook));
    return *this;
}

AppBuilder& AppBuilder::runtime_options(RuntimeOptions options)
{
    m_runtime_options = std::move(options);
    return *this;
}

util::result<int> AppBuilder::run(AppContext context, Runtime& runtime)
{
    if (m_error)
    {
        return *m_error;
    }
    // The app name, version, scheme and icon are overwritten from the context, whatever the caller
    // set in the options; a caller's own scheme handler is kept.
    RuntimeOptions options = std::move(m_runtime_options);
    options.app_name = context.product_name;
    options.app_version = context.version;
    options.scheme = std::string(page_scheme);
    options.window_icon = context.default_window_icon;
    if (!options.scheme_handler && context.assets != nullptr)
    {
        options.scheme_handler = asset_scheme_handler(*context.assets);
    }
    // Copied because the context is moved into the App on the next line, while the windows are
    // created only after the toolkit has started.
    std::vector<WindowConfig> windows = context.windows;

    App app(std::move(context), runtime, std::move(m_states), std::move(m_dispatcher), std::move(m_window_hooks));
    for (auto& plugin : m_plugins)
    {
        app.add_plugin(std::move(plugin));
    }
    m_plugins.clear();

    for (const auto& plugin : app.plugins())
    {
        auto initialized = plugin->initialize(app);
        if (!initialized)
        {
            return util::make_error(initialized.error().code,
                                    std::string(plugin->name()) + ": " + initialized.error().message);
        }
        // A plugin may call exit while initialising. The run then ends with that code before later
        // plugins initialise and before the toolkit starts.
        if (app.pending_exit())
        {
            return *app.pending_exit();
        }
    }

    if (auto started = runtime.start(options); !started)
    {
        return started.error();
    }
    for (const auto& window : windows)
    {
        auto created = app.create_window(window);
        if (!created)
        {
            return created.error();
        }
    }
    if (m_setup)
    {
        if (auto set_up = m_setup(app); !set_up)
        {
            return util::make_error(set_up.error().code, "setup failed: " + set_up.error().message);
        }
    }
    // Catches an exit requested during window creation or setup, when App::exit only records the
    // code because the loop is not running yet.
    if (app.pending_exit())
    {
        return *app.pending_exit();
    }
    app.set_loop_running(true);
    auto exit_code = runtime.run_loop();
    app.set_loop_running(false);
    return exit_code;
}

} // namespace lurq::framework
