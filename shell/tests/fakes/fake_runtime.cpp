/*
 * Plays the windowing runtime in memory, writing its steps to a shared journal that tests compare
 * with an expected order. create_window keeps the FakeWindow itself and hands the application a
 * WindowHandle forwarding to it, so tests can inspect a window after the handle is gone.
 * Operations such as show and hide go through record, which logs the attempt first and then
 * decides whether the state may change. Tasks passed to dispatch wait in a queue until drain runs
 * them, normally from within run_loop.
 */
#include "fakes/fake_runtime.hpp"

namespace lurq::fakes
{
namespace
{

/// What the application owns: a handle to a window the runtime keeps.
class WindowHandle final : public framework::Window
{
  public:
    explicit WindowHandle(std::shared_ptr<FakeWindow> window) : m_window(std::move(window)) {}
    const std::string& label() const override { return m_window->label(); }
    util::result<void> show() override { return m_window->show(); }
    util::result<void> hide() override { return m_window->hide(); }
    util::result<void> unminimize() override { return m_window->unminimize(); }
    util::result<void> set_focus() override { return m_window->set_focus(); }
    util::result<void> iconify() override { return m_window->iconify(); }
    util::result<void> set_bounds(int x, int y, int width, int height) override
    {
        return m_window->set_bounds(x, y, width, height);
    }
    util::result<void> set_icon(const framework::RgbaImage& icon) override { return m_window->set_icon(icon); }
    bool is_visible() const override { return m_window->is_visible(); }
    framework::WebView& web_view() override { return m_window->web_view(); }

  private:
    // Shared with the runtime's m_owned, so destroying the handle leaves the FakeWindow alive for
    // as long as the runtime is.
    std::shared_ptr<FakeWindow> m_window;
};

} // namespace

util::result<void> FakeWebView::load(std::string url)
{
    m_url = std::move(url);
    return util::success();
}

util::result<void> FakeWebView::reload()
{
    ++reloads;
    return util::success();
}

void FakeWebView::evaluate_script(std::string, framework::ScriptResultCallback done)
{
    // The callback runs before evaluate_script returns, and receives the text null whatever the
    // script was.
    done(std::string("null"));
}

util::result<void> FakeWindow::record(const std::string& what)
{
    // Logged before the failure check, so a refused call still leaves its line, for example "show
    // main".
    m_journal->add(what + " " + m_label);
    if (failing || destroyed)
    {
        return util::make_error("window_gone", "fake failure");
    }
    return util::success();
}

util::result<void> FakeWindow::show()
{
    auto done = record("show");
    if (done)
    {
        m_visible = true;
    }
    return done;
}

util::result<void> FakeWindow::hide()
{
    auto done = record("hide");
    if (done)
    {
        m_visible = false;
    }
    return done;
}

util::result<void> FakeWindow::unminimize()
{
    auto done = record("unminimize");
    if (done)
    {
        minimized = false;
    }
    return done;
}

util::result<void> FakeWindow::set_focus()
{
    return record("focus");
}

util::result<void> FakeWindow::iconify()
{
    auto done = record("iconify");
    if (done)
    {
        minimized = true;
    }
    return done;
}

util::result<void> FakeWindow::set_bounds(int to_x, int to_y, int w, int h)
{
    auto done = record("bounds " + std::to_string(to_x) + "," + std::to_string(to_y) + " " + std::to_string(w) + "x" +
                       std::to_string(h));
    if (done)
    {
        x = to_x;
        y = to_y;
        width = w;
        height = h;
    }
    return done;
}

util::result<void> FakeWindow::set_icon(const framework::RgbaImage& icon)
{
    // An empty pixel buffer stands for the default icon and gets its own journal line, so tests
    // can tell a reset from a new image.
    auto done = record(icon.rgba.empty() ? "default icon" : "icon");
    if (done)
    {
        icon_rgba = std::string(icon.rgba);
    }
    return done;
}

bool FakeWindow::request_close()
{
    // The sink runs synchronously and may call prevent_close on this event, so the decision is
    // known when it returns. With no sink, the window is destroyed.
    framework::WindowEvent event(framework::WindowEventKind::CloseRequested);
    if (m_sink)
    {
        m_sink(*this, event);
    }
    if (!event.close_prevented())
    {
        destroyed = true;
        m_visible = false;
    }
    return destroyed;
}

util::result<void> FakeRuntime::start(const framework::RuntimeOptions& started_with)
{
    journal->add("start");
    if (fail_start)
    {
        return util::make_error("no_display", "fake runtime refuses to start");
    }
    options = started_with;
    return util::success();
}

util::result<std::unique_ptr<framework::Window>> FakeRuntime::create_window(const framework::WindowConfig& config,
                                                                            const framework::WebViewSetup& setup,
                                                                            std::string url,
                                                                            framework::WindowEventSink sink)
{
    journal->add("window " + config.label);
    auto window = std::make_shared<FakeWindow>(config.label, config.visible, journal, std::move(sink));
    window->setup = setup;
    (void)window->web_view().load(url);
    urls.push_back(std::move(url));
    windows.push_back(window.get());
    m_owned.push_back(window);
    return std::unique_ptr<framework::Window>(std::make_unique<WindowHandle>(std::move(window)));
}

util::result<int> FakeRuntime::run_loop()
{
    journal->add("loop");
    drain();
    // Skipped when a queued task has already quit. The second drain runs what during_loop
    // dispatched, so that work can still set the exit code.
    if (during_loop && !m_quit_code)
    {
        during_loop();
        drain();
    }
    // A quit code of 0 still wins over loop_exit_code, since the optional tests for presence and
    // not for value.
    return m_quit_code.value_or(loop_exit_code);
}

void FakeRuntime::dispatch(std::function<void()> task)
{
    std::lock_guard lock(m_mutex);
    m_tasks.push_back(std::move(task));
}

void FakeRuntime::quit(int exit_code)
{
    journal->add("quit " + std::to_string(exit_code));
    m_quit_code = exit_code;
}

void FakeRuntime::drain()
{
    for (;;)
    {
        std::function<void()> task;
        {
            // The lock covers only taking the task and is released before the task runs, because a
            // task that calls dispatch would otherwise lock the same non-recursive mutex twice.
            std::lock_guard lock(m_mutex);
            if (m_tasks.empty())
            {
                return;
            }
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
        }
        task();
    }
}

} // namespace lurq::fakes
