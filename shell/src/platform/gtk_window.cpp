#include "platform/gtk_window.hpp"

#include <gtk/gtk.h>

#include "framework/logging.hpp"
#include "platform/wk_media_permission.hpp"
#include "platform/wk_web_view.hpp"
#include "platform/wk_web_view_setup.hpp"

namespace lurq::platform
{
namespace
{

util::Error gone()
{
    return util::make_error("window_gone", "the window no longer exists");
}

/// What the window manager is told about a window's size and place.
struct SizeHints
{
    int min_width = 0;
    int min_height = 0;
    // A window the user may not resize: its size, which only the program changes (0 for a resizable window).
    int fixed_width = 0;
    int fixed_height = 0;
    // Once the program has placed the window itself, the position is meant as given: window managers otherwise
    // push such windows out of panels' reserved edges.
    bool placed = false;
};

/// The toolkit's form of `size`; answers the mask of the fields it sets (0: nothing to tell).
GdkWindowHints size_geometry(const SizeHints& size, GdkGeometry& hints)
{
    hints = GdkGeometry{};
    int mask = 0;
    if (size.fixed_width > 0 && size.fixed_height > 0)
    {
        hints.min_width = hints.max_width = size.fixed_width;
        hints.min_height = hints.max_height = size.fixed_height;
        mask |= GDK_HINT_MIN_SIZE | GDK_HINT_MAX_SIZE;
    }
    else if (size.min_width > 0 || size.min_height > 0)
    {
        hints.min_width = size.min_width;
        hints.min_height = size.min_height;
        mask |= GDK_HINT_MIN_SIZE;
    }
    if (size.placed)
    {
        mask |= GDK_HINT_USER_POS;
    }
    return static_cast<GdkWindowHints>(mask);
}

void apply_size_hints(GtkWindow* window, const SizeHints& size)
{
    GdkGeometry hints;
    if (const GdkWindowHints mask = size_geometry(size, hints); mask != 0)
    {
        gtk_window_set_geometry_hints(window, nullptr, &hints, mask);
    }
}

SizeHints initial_size_hints(const framework::WindowConfig& config)
{
    SizeHints size;
    size.min_width = config.min_width;
    size.min_height = config.min_height;
    if (!config.resizable)
    {
        size.fixed_width = config.width;
        size.fixed_height = config.height;
    }
    return size;
}

class GtkWindowImpl final : public framework::Window
{
  public:
    GtkWindowImpl(GtkWidget* window, WebKitWebView* view, const framework::WindowConfig& config,
                  framework::WindowEventSink sink)
        : m_window(window),
          m_web_view(view),
          m_label(config.label),
          m_size_hints(initial_size_hints(config)),
          m_sink(std::move(sink))
    {
        g_object_add_weak_pointer(G_OBJECT(m_window), reinterpret_cast<gpointer*>(&m_window));
        g_signal_connect(m_window, "delete-event", G_CALLBACK(on_delete_event), this);
        // A page's window.close() (or a WebDriver close) is a close request like the close button.
        g_signal_connect(view, "close", G_CALLBACK(on_view_close), this);
        g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), this);
    }

    ~GtkWindowImpl() override
    {
        if (m_window != nullptr)
        {
            g_signal_handlers_disconnect_by_data(m_window, this);
            g_signal_handlers_disconnect_by_data(m_web_view.native(), this);
            g_object_remove_weak_pointer(G_OBJECT(m_window), reinterpret_cast<gpointer*>(&m_window));
            gtk_widget_destroy(m_window);
        }
    }

    const std::string& label() const override { return m_label; }

    util::result<void> show() override
    {
        if (m_window == nullptr)
        {
            return gone();
        }
        gtk_widget_show_all(m_window);
        return util::success();
    }

    util::result<void> hide() override
    {
        if (m_window == nullptr)
        {
            return gone();
        }
        gtk_widget_hide(m_window);
        return util::success();
    }

    util::result<void> unminimize() override
    {
        if (m_window == nullptr)
        {
            return gone();
        }
        gtk_window_deiconify(GTK_WINDOW(m_window));
        return util::success();
    }

    util::result<void> set_focus() override
    {
        if (m_window == nullptr)
        {
            return gone();
        }
        gtk_window_present_with_time(GTK_WINDOW(m_window), GDK_CURRENT_TIME);
        return util::success();
    }

    util::result<void> iconify() override
    {
        if (m_window == nullptr)
        {
            return gone();
        }
        gtk_window_iconify(GTK_WINDOW(m_window));
        return util::success();
    }

    util::result<void> set_bounds(int x, int y, int width, int height) override
    {
        if (m_window == nullptr)
        {
            return gone();
        }
        if (width <= 0 || height <= 0)
        {
            return util::make_error("invalid_argument", "a window needs a positive size");
        }
        if (m_size_hints.fixed_width > 0)
        {
            m_size_hints.fixed_width = width;
            m_size_hints.fixed_height = height;
        }
        m_size_hints.placed = true;
        auto* window = GTK_WINDOW(m_window);
        apply_size_hints(window, m_size_hints);
        gtk_window_resize(window, width, height);
        // A window that draws its own frame ("csd") is bigger than its content, so only the toolkit knows the
        // size to ask for; it takes the toolkit's path.
        const bool own_frame = gtk_style_context_has_class(gtk_widget_get_style_context(m_window), "csd") != FALSE;
        GdkWindow* shown = gtk_widget_get_mapped(m_window) ? gtk_widget_get_window(m_window) : nullptr;
        if (shown == nullptr || own_frame)
        {
            // Place and size are both applied when a hidden window maps.
            gtk_window_move(window, x, y);
            return util::success();
        }
        // On a shown window the toolkit sends a move at once and a resize only on its next frame, so the window
        // would stand for a while at its new place with its old size (a shrinking panel above the tray icon
        // would cover the icon and the pointer). One request carries both, with the size limits it needs; the
        // toolkit's own resize on the next frame then asks for the size the window already has.
        GdkGeometry hints;
        if (const GdkWindowHints mask = size_geometry(m_size_hints, hints); mask != 0)
        {
            gdk_window_set_geometry_hints(shown, &hints, mask);
        }
        gdk_window_move_resize(shown, x, y, width, height);
        return util::success();
    }

    util::result<void> set_icon(const framework::RgbaImage& icon) override
    {
        if (m_window == nullptr)
        {
            return gone();
        }
        if (icon.rgba.empty())
        {
            gtk_window_set_icon(GTK_WINDOW(m_window), nullptr);
            return util::success();
        }
        const auto expected = static_cast<std::size_t>(icon.width) * static_cast<std::size_t>(icon.height) * 4;
        if (icon.width <= 0 || icon.height <= 0 || icon.rgba.size() != expected)
        {
            return util::make_error("invalid_argument", "icon size does not match its pixels");
        }
        GBytes* bytes = g_bytes_new(icon.rgba.data(), icon.rgba.size());
        GdkPixbuf* pixbuf =
            gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, icon.width, icon.height, icon.width * 4);
        gtk_window_set_icon(GTK_WINDOW(m_window), pixbuf);
        g_object_unref(pixbuf);
        g_bytes_unref(bytes);
        return util::success();
    }

    bool is_visible() const override { return m_window != nullptr && gtk_widget_get_visible(m_window); }

    framework::WebView& web_view() override { return m_web_view; }

    WebKitWebView* native_view() const { return m_web_view.native(); }

  private:
    /// Answers whether the hooks let the window close.
    bool close_allowed()
    {
        framework::WindowEvent event(framework::WindowEventKind::CloseRequested);
        try
        {
            if (m_sink)
            {
                m_sink(*this, event);
            }
        }
        catch (const std::exception& failure)
        {
            framework::app_log()->error("window event hook failed: {}", failure.what());
        }
        return !event.close_prevented();
    }

    static gboolean on_delete_event(GtkWidget*, GdkEvent*, gpointer data)
    {
        return static_cast<GtkWindowImpl*>(data)->close_allowed() ? FALSE : TRUE;
    }

    static void on_view_close(WebKitWebView*, gpointer data)
    {
        auto* self = static_cast<GtkWindowImpl*>(data);
        if (self->close_allowed() && self->m_window != nullptr)
        {
            gtk_widget_destroy(self->m_window);
        }
    }

    static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data)
    {
        if (event == WEBKIT_LOAD_FINISHED)
        {
            const char* uri = webkit_web_view_get_uri(view);
            framework::app_log()->info("window {} loaded {}", static_cast<GtkWindowImpl*>(data)->m_label,
                                       framework::url_for_log(uri != nullptr ? uri : ""));
        }
    }

    GtkWidget* m_window;
    WkWebView m_web_view;
    std::string m_label;
    SizeHints m_size_hints;
    framework::WindowEventSink m_sink;
};

void apply_window_config(GtkWindow* window, const framework::WindowConfig& config)
{
    gtk_window_set_title(window, config.title.c_str());
    // The label as the session role tells the windows apart from outside (window managers, tests).
    gtk_window_set_role(window, config.label.c_str());
    gtk_window_set_default_size(window, config.width, config.height);
    // GTK sizes a window it calls not resizable from its content's natural size, and a web view's natural height
    // is the height its page was laid out in, never less: such a window could grow but never shrink. Equal
    // minimum and maximum sizes keep the user from resizing it just the same, and let the program set any size.
    apply_size_hints(window, initial_size_hints(config));
    gtk_window_set_decorated(window, config.decorations);
    gtk_window_set_skip_taskbar_hint(window, config.skip_taskbar);
    gtk_window_set_skip_pager_hint(window, config.skip_taskbar);
    gtk_window_set_keep_above(window, config.always_on_top);
    gtk_window_set_focus_on_map(window, config.focus);
    gtk_window_set_accept_focus(window, config.focus);
    GdkScreen* screen = gtk_widget_get_screen(GTK_WIDGET(window));
    // Without a compositor an alpha visual shows black where the page is clear.
    if (config.transparent && gdk_screen_is_composited(screen))
    {
        if (GdkVisual* visual = gdk_screen_get_rgba_visual(screen))
        {
            gtk_widget_set_visual(GTK_WIDGET(window), visual);
        }
        gtk_widget_set_app_paintable(GTK_WIDGET(window), TRUE);
    }
}

} // namespace

util::result<std::unique_ptr<framework::Window>>
make_gtk_window(WebKitWebContext* context, const framework::WindowConfig& config, const framework::WebViewSetup& setup,
                std::string url, framework::WindowEventSink sink, bool automated, RenderPath render_path)
{
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    // The label as widget name lets platform facilities (attention requests) find the window.
    gtk_widget_set_name(window, config.label.c_str());
    apply_window_config(GTK_WINDOW(window), config);

    WebKitUserContentManager* content = make_content_manager(setup, config.label);
    WebKitSettings* settings = make_web_view_settings(render_path);
    enable_media_stream(settings);
    auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
                                              content, "settings", settings, "is-controlled-by-automation",
                                              automated ? TRUE : FALSE, nullptr));
    g_object_unref(content);
    g_object_unref(settings);
    if (config.transparent)
    {
        const GdkRGBA clear{0, 0, 0, 0};
        webkit_web_view_set_background_color(view, &clear);
    }
    attach_navigation_policies(view, setup, config.label, url);
    attach_media_permissions(view, config.label);
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));

    auto impl = std::make_unique<GtkWindowImpl>(window, view, config, std::move(sink));
    webkit_web_view_load_uri(view, url.c_str());
    if (config.visible)
    {
        gtk_widget_show_all(window);
    }
    else
    {
        gtk_widget_show(GTK_WIDGET(view));
    }
    return std::unique_ptr<framework::Window>(std::move(impl));
}

WebKitWebView* gtk_window_web_view(framework::Window& window)
{
    return static_cast<GtkWindowImpl&>(window).native_view();
}

} // namespace lurq::platform
