#include "lib/window_policy.hpp"

#include "lib/tray/desktop_tray.hpp"

namespace lurq::lib
{

void show_main_window(framework::App& app)
{
    framework::Window* window = app.get_window("main");
    if (window == nullptr)
    {
        return;
    }
    (void)window->show();
    (void)window->unminimize();
    (void)window->set_focus();
}

void on_window_event(framework::App& app, framework::Window& window, framework::WindowEvent& event)
{
    if (event.kind() != framework::WindowEventKind::CloseRequested)
    {
        return;
    }
    event.prevent_close();
    // A hidden main window comes back only through the tray; while no tray holds the icon it is minimised.
    const auto* tray = app.try_state<DesktopTray>();
    if (window.label() == "main" && tray != nullptr && !tray->docked())
    {
        (void)window.iconify();
        return;
    }
    (void)window.hide();
}

void on_second_instance(framework::App& app, std::vector<std::string> args, std::string cwd)
{
    show_main_window(app);
}

} // namespace lurq::lib
