/*
 * Implements the framework's runtime on GTK's main loop. start() opens the display, makes the web
 * folders and builds the web context, without which create_window() refuses to work. run_loop()
 * then blocks in gtk_main() until quit() stores the exit code and ends the loop, while dispatch()
 * queues tasks that the same loop runs. The automated view is shared state: create_window()
 * records it and the web context asks for it through a callback.
 */
#include "platform/gtk_runtime.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "framework/logging.hpp"
#include "framework/private_dir.hpp"
#include "platform/gtk_window.hpp"
#include "platform/wk_context.hpp"

namespace lurq::platform
{
namespace
{

gboolean run_task(gpointer data)
{
    // A C callback: a task that throws is logged, and the loop goes on.
    try
    {
        (*static_cast<std::function<void()>*>(data))();
    }
    catch (const std::exception& failure)
    {
        framework::app_log()->error("a task on the event loop failed: {}", failure.what());
    }
    catch (...)
    {
        framework::app_log()->error("a task on the event loop failed");
    }
    return G_SOURCE_REMOVE;
}

// The source's destroy notify: it frees the function dispatch() allocated, after its single run or
// when the source is dropped without running.
void delete_task(gpointer data)
{
    delete static_cast<std::function<void()>*>(data);
}

void set_default_icon(const framework::RgbaImage& icon)
{
    // Four bytes per pixel, so a 32 by 32 icon needs 4096 bytes. The pixbuf takes the dimensions
    // on trust, and a shorter buffer would be read past its end; such an icon is skipped and
    // startup goes on without it.
    const auto expected = static_cast<size_t>(icon.width) * static_cast<size_t>(icon.height) * 4;
    if (icon.width <= 0 || icon.height <= 0 || icon.rgba.size() != expected)
    {
        return;
    }
    GBytes* bytes = g_bytes_new_static(icon.rgba.data(), icon.rgba.size());
    GdkPixbuf* pixbuf =
        gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, icon.width, icon.height, icon.width * 4);
    gtk_window_set_default_icon(pixbuf);
    g_object_unref(pixbuf);
    g_bytes_unref(bytes);
}

class GtkRuntime final : public framework::Runtime
{
  public:
    explicit GtkRuntime(RenderPath render_path) : m_render_path(render_path) {}

    ~GtkRuntime() override
    {
        if (m_context != nullptr)
        {
            g_object_unref(m_context);
        }
    }

    util::result<void> start(const framework::RuntimeOptions& options) override
    {
        // The tray icon speaks the X11 system-tray protocol; on a Wayland session this runs through XWayland.
        gdk_set_allowed_backends("x11");
        // Unlike gtk_init, the check variant returns when no display can be opened, so the caller
        // gets an error instead of the process ending.
        if (!gtk_init_check(nullptr, nullptr))
        {
            return util::make_error("no_display", "cannot open a display");
        }
        for (const auto& dir : {options.web_data_dir, options.web_cache_dir})
        {
            if (auto made = framework::make_private_dirs(dir); !made)
            {
                return made.error();
            }
        }
        m_options = options;
        // The lambda reads m_automation_view when it is called, not now, so it finds a window
        // created after start().
        auto context = create_web_context(m_options, [this] { return m_automation_view; });
        if (!context)
        {
            return context.error();
        }
        m_context = context.value();
        set_default_icon(options.window_icon);
        return util::success();
    }

    util::result<std::unique_ptr<framework::Window>> create_window(const framework::WindowConfig& config,
                                                                   const framework::WebViewSetup& setup,
                                                                   std::string url,
                                                                   framework::WindowEventSink sink) override
    {
        if (m_context == nullptr)
        {
            return util::make_error("not_started", "the runtime has not started");
        }
        // Both the option and the matching label are needed, so the other windows of an automated
        // run stay outside the driver's control.
        const bool automated = m_options.automation && config.label == m_options.automation_window_label;
        auto window =
            make_gtk_window(m_context, config, setup, std::move(url), std::move(sink), automated, m_render_path);
        if (window && automated)
        {
            m_automation_view = gtk_window_web_view(*window.value());
            // GObject sets the member to null when the view goes away, so the context's callback
            // then answers null and not a dangling pointer.
            g_object_add_weak_pointer(G_OBJECT(m_automation_view), reinterpret_cast<gpointer*>(&m_automation_view));
        }
        return window;
    }

    util::result<int> run_loop() override
    {
        m_exit_code = 0;
        gtk_main();
        return m_exit_code;
    }

    void dispatch(std::function<void()> task) override
    {
        // Default priority puts tasks level with ordinary events; the usual idle priority would
        // make them wait behind redraws. The task runs from the loop, not inside this call.
        g_idle_add_full(G_PRIORITY_DEFAULT, run_task, new std::function<void()>(std::move(task)), delete_task);
    }

    void quit(int exit_code) override
    {
        // Stored before the loop is told to stop, because run_loop() returns this member once
        // gtk_main() ends.
        m_exit_code = exit_code;
        gtk_main_quit();
    }

  private:
    framework::RuntimeOptions m_options;
    RenderPath m_render_path;
    WebKitWebContext* m_context = nullptr;
    WebKitWebView* m_automation_view = nullptr;
    int m_exit_code = 0;
};

} // namespace

std::unique_ptr<framework::Runtime> make_gtk_runtime(RenderPath render_path)
{
    return std::make_unique<GtkRuntime>(render_path);
}

} // namespace lurq::platform
