#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "framework/runtime.hpp"

namespace lurq::fakes
{

/// Records what happens, in order, as short lines ("start", "window main", "show main", "loop").
struct Journal
{
    void add(std::string line)
    {
        std::lock_guard lock(mutex);
        lines.push_back(std::move(line));
    }
    std::vector<std::string> snapshot()
    {
        std::lock_guard lock(mutex);
        return lines;
    }
    std::mutex mutex;
    std::vector<std::string> lines;
};

class FakeWebView final : public framework::WebView
{
  public:
    util::result<void> load(std::string url) override;
    util::result<void> reload() override;
    std::string url() const override { return m_url; }
    void evaluate_script(std::string script, framework::ScriptResultCallback done) override;

    int reloads = 0;

  private:
    std::string m_url;
};

/// A window that records its calls; each operation can be made to fail.
class FakeWindow final : public framework::Window
{
  public:
    FakeWindow(std::string label, bool visible, std::shared_ptr<Journal> journal, framework::WindowEventSink sink)
        : m_label(std::move(label)), m_visible(visible), m_journal(std::move(journal)), m_sink(std::move(sink))
    {
    }

    const std::string& label() const override { return m_label; }
    util::result<void> show() override;
    util::result<void> hide() override;
    util::result<void> unminimize() override;
    util::result<void> set_focus() override;
    util::result<void> iconify() override;
    util::result<void> set_bounds(int x, int y, int width, int height) override;
    util::result<void> set_icon(const framework::RgbaImage& icon) override;
    bool is_visible() const override { return m_visible; }
    framework::WebView& web_view() override { return m_web_view; }

    /// What the close button does: asks the hooks; answers true when the window was destroyed.
    bool request_close();

    bool failing = false;
    bool minimized = false;
    int width = 0;
    int height = 0;
    int x = 0;
    int y = 0;
    std::string icon_rgba; // empty: the default icon
    bool destroyed = false;
    framework::WebViewSetup setup;
    FakeWebView m_web_view;

  private:
    util::result<void> record(const std::string& what);

    std::string m_label;
    bool m_visible;
    std::shared_ptr<Journal> m_journal;
    framework::WindowEventSink m_sink;
};

/// A runtime without a display: dispatched tasks run inside run_loop, which then ends with `loop_exit_code`
/// unless a task called quit.
class FakeRuntime final : public framework::Runtime
{
  public:
    explicit FakeRuntime(std::shared_ptr<Journal> journal = std::make_shared<Journal>()) : journal(std::move(journal))
    {
    }

    util::result<void> start(const framework::RuntimeOptions& options) override;
    util::result<std::unique_ptr<framework::Window>> create_window(const framework::WindowConfig& config,
                                                                   const framework::WebViewSetup& setup,
                                                                   std::string url,
                                                                   framework::WindowEventSink sink) override;
    util::result<int> run_loop() override;
    void dispatch(std::function<void()> task) override;
    void quit(int exit_code) override;

    /// Runs queued tasks until none is left; main thread only.
    void drain();

    std::shared_ptr<Journal> journal;
    framework::RuntimeOptions options;
    /// Every window created, kept by the runtime so a test may read them after the application is gone (the
    /// application holds a handle that forwards to them).
    std::vector<FakeWindow*> windows;
    std::vector<std::string> urls;
    bool fail_start = false;
    int loop_exit_code = 0;
    /// Runs inside run_loop (after queued tasks) to act while the loop "runs".
    std::function<void()> during_loop;

  private:
    std::vector<std::shared_ptr<FakeWindow>> m_owned;
    std::mutex m_mutex;
    std::deque<std::function<void()>> m_tasks;
    std::optional<int> m_quit_code;
};

} // namespace lurq::fakes
