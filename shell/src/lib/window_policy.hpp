#pragma once

#include <string>
#include <vector>

#include "framework/app.hpp"

namespace lurq::lib
{

/// Brings the window "main" forward: show, leave the minimised state, take the focus. Failures are ignored;
/// without the window it does nothing. Main thread only.
void show_main_window(framework::App& app);

/// Window-event hook: a close request of any window is refused and the window hidden instead; the main window
/// is minimised instead while the tray icon has no notification area to sit in.
void on_window_event(framework::App& app, framework::Window& window, framework::WindowEvent& event);

/// A later start's arguments and folder are dropped unread; the main window comes forward.
void on_second_instance(framework::App& app, std::vector<std::string> args, std::string cwd);

} // namespace lurq::lib
