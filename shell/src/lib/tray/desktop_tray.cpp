/*
 * Creates the tray icon and the states behind it, and routes its events. Menu choices and left
 * clicks lead to the main window or the quit request, while pointer entry and leaving drive the
 * preview. Setup stops at the first error.
 */
#include "lib/tray/desktop_tray.hpp"

#include "lib/quit_flow.hpp"
#include "lib/tray/tray_alert.hpp"
#include "lib/tray/tray_icons.hpp"
#include "lib/tray/tray_preview.hpp"
#include "lib/window_policy.hpp"

namespace lurq::lib
{

std::vector<framework::TrayMenuItem> tray_menu_items(std::string_view identifier)
{
    // The match is case-sensitive and may lie anywhere in the identifier.
    const bool overseas = identifier.find("overseas") != std::string_view::npos;
    return {
        {"open", overseas ? "Open Lurq" : "打开 Lurq"},
        {"quit", overseas ? "Quit" : "退出"},
    };
}

util::result<void> setup_tray(framework::App& app, std::shared_ptr<framework::TrayHost> host,
                              std::shared_ptr<framework::MainLoopTimers> timers)
{
    if (host)
    {
        framework::TrayIconConfig config{"main-tray", app.context().product_name,
                                         tray_menu_items(app.context().identifier)};
        // The handlers hold the application by reference, so it must outlive the icon's callbacks.
        framework::TrayIconHandlers handlers{
            [&app](std::string_view item) { on_tray_menu_event(app, item); },
            [&app](const framework::TrayIconEvent& event) { on_tray_icon_event(app, event); },
        };
        auto icon = host->create_icon(config, std::move(handlers));
        if (!icon)
        {
            return icon.error();
        }
        // An empty result means the window icon was missing or malformed. The tray icon then gets
        // no pixels here and no TrayAlertState, and without that state on_tray_enter never opens
        // the preview.
        TrayIconPixels normal = rounded_tray_icon(app.context().default_window_icon);
        if (!normal.rgba.empty())
        {
            (void)icon.value()->set_icon(normal.view());
        }
        // Moving the unique_ptr leaves the icon object at its address, so the reference
        // TrayAlertState takes below points at the icon the managed state owns.
        auto tray = app.manage<DesktopTray>(DesktopTray{std::move(icon.value())});
        if (!tray)
        {
            return tray.error();
        }
        if (!normal.rgba.empty())
        {
            TrayIconPixels blank = blank_tray_icon(normal.width, normal.height);
            auto alert = app.manage<TrayAlertState>(*tray.value()->icon, std::move(normal), std::move(blank), timers);
            if (!alert)
            {
                return alert.error();
            }
        }
    }
    if (auto preview = app.manage<TrayPreviewState>(host, timers); !preview)
    {
        return preview.error();
    }
    return util::success();
}

void on_tray_menu_event(framework::App& app, std::string_view item_id)
{
    if (item_id == "open")
    {
        show_main_window(app);
    }
    else if (item_id == "quit")
    {
        request_quit(app);
    }
}

void on_tray_icon_event(framework::App& app, const framework::TrayIconEvent& event)
{
    switch (event.kind)
    {
    case framework::TrayIconEventKind::LeftClick:
        show_main_window(app);
        break;
    case framework::TrayIconEventKind::Enter:
        on_tray_enter(app, event.rect);
        break;
    // The hide is delayed so that the pointer can travel from the icon to the panel.
    case framework::TrayIconEventKind::Leave:
        schedule_tray_preview_hide(app);
        break;
    }
}

} // namespace lurq::lib
