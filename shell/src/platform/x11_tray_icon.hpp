#pragma once

#include <memory>

#include "framework/tray.hpp"

namespace lurq::platform
{

/// The notification area of an X11 desktop: an icon of our own under the XEmbed system-tray protocol (a GtkPlug
/// docked through the "_NET_SYSTEM_TRAY_S<n>" selection owner with SYSTEM_TRAY_REQUEST_DOCK), which reports
/// enter, leave and button events with the icon's rectangle. Docks again whenever a tray manager announces
/// itself. Main thread only; needs GTK on the X11 backend.
std::shared_ptr<framework::TrayHost> make_x11_tray_host();

} // namespace lurq::platform
