#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "framework/window.hpp"
#include "util/result.hpp"

namespace lurq::framework
{

/// One answer of the page scheme: a status (200, 404, 500), a content type and the body.
struct SchemeResponse
{
    int status = 200;
    std::string mime;
    std::string body;
};

/// Maps a request path of the page scheme ("/chat/group/1") to an answer. Runs on the main thread.
using SchemeHandler = std::function<SchemeResponse(std::string_view path)>;

/// What the toolkit needs before the first window: where the web view keeps its data and how pages are served.
struct RuntimeOptions
{
    std::string app_name;
    std::string app_version;
    std::string web_data_dir; // persistent website data (local storage, IndexedDB), mode 0700
    std::string web_cache_dir;
    std::string scheme; // the page scheme, e.g. "lurq-app"
    SchemeHandler scheme_handler;
    RgbaImage window_icon;   // every window's icon unless empty
    bool automation = false; // let a WebDriver session drive the window below
    std::string automation_window_label;
};

using WindowEventSink = std::function<void(Window&, WindowEvent&)>;

/// The toolkit behind the framework: an event loop on the main thread and windows with web views.
class Runtime
{
  public:
    virtual ~Runtime() = default;

    /// Initialises the toolkit and the web context; fails with "no_display" or "web_context_failed".
    virtual util::result<void> start(const RuntimeOptions& options) = 0;
    /// Creates a window whose web view carries `setup` and loads `url`. The sink sees every window event.
    virtual util::result<std::unique_ptr<Window>> create_window(const WindowConfig& config, const WebViewSetup& setup,
                                                                std::string url, WindowEventSink sink) = 0;
    /// Runs the event loop until `quit`; answers the exit code.
    virtual util::result<int> run_loop() = 0;
    /// Queues `task` on the main thread. Safe from any thread, also before the loop runs.
    virtual void dispatch(std::function<void()> task) = 0;
    /// Ends the event loop with `exit_code`. Main thread only.
    virtual void quit(int exit_code) = 0;
};

} // namespace lurq::framework
