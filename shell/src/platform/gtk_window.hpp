#pragma once

#include <memory>
#include <string>

#include <webkit2/webkit2.h>

#include "framework/runtime.hpp"
#include "framework/window.hpp"
#include "platform/render_path.hpp"
#include "util/result.hpp"

namespace lurq::platform
{

/// A GTK window holding one WebKit view that carries `setup` and loads `url`. The view's hidden-page timer
/// throttling is off, so a hidden page's 1-second timers keep firing every second. `automated` creates the
/// view as controlled by automation (WebDriver); `render_path` decides whether it draws through GL. Main thread
/// only.
util::result<std::unique_ptr<framework::Window>>
make_gtk_window(WebKitWebContext* context, const framework::WindowConfig& config, const framework::WebViewSetup& setup,
                std::string url, framework::WindowEventSink sink, bool automated, RenderPath render_path);

/// The WebKit view of a window made by make_gtk_window.
WebKitWebView* gtk_window_web_view(framework::Window& window);

} // namespace lurq::platform
