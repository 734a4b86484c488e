#pragma once

#include <string_view>

#include "framework/web_view.hpp"
#include "framework/window.hpp"
#include "util/result.hpp"

namespace lurq::framework
{

class App;

/// A facility added to the application in registration order and destroyed in the reverse order, so a plugin may
/// rely on those registered before it until its destructor has returned. All hooks run on the main thread.
class Plugin
{
  public:
    virtual ~Plugin() = default;

    virtual std::string_view name() const = 0;
    /// Runs once at the start of the run step, before any window exists. An error ends the run step;
    /// a plugin may end the start instead with App::exit (the window and the loop are then skipped).
    virtual util::result<void> initialize(App& app) { return util::success(); }
    /// Adds scripts, message handlers and navigation policies to a web view before its first page loads.
    virtual void configure_web_view(const WindowConfig& window, WebViewSetup& setup) {}
    /// Called after a window and its web view exist.
    virtual void on_window_created(Window& window) {}
};

} // namespace lurq::framework
