/*
 * Shows an icon in an X11 panel by embedding a GtkPlug in the window that owns the screen's
 * system-tray selection. start() interns the atoms and installs an event filter, then dock() finds
 * the owner, builds the plug and sends the request; the embedding completes later and is seen
 * through "notify::embedded". When the manager lets go, or a new one announces itself, one idle
 * call replaces the plug and docks again. Pointer events on the plug go to the handlers with the
 * icon's rectangle, and a secondary press opens the menu. Filter, idle source and signal handlers
 * carry a raw pointer to the icon, so they must go before it does.
 */
#include "platform/x11_tray_icon.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <gtk/gtkx.h>

#include "framework/logging.hpp"
#include "platform/gtk_tray_menu.hpp"

namespace lurq::platform
{
namespace
{

constexpr long system_tray_request_dock = 0;
// Side length requested for the plug. The manager may allocate another size, so on_draw() and the
// release test read the real allocation.
constexpr int icon_slot = 22;

class X11TrayIcon final : public framework::TrayIcon
{
  public:
    X11TrayIcon(const framework::TrayIconConfig& config, framework::TrayIconHandlers handlers)
        : m_config(config), m_handlers(std::move(handlers))
    {
    }

    ~X11TrayIcon() override
    {
        gdk_window_remove_filter(nullptr, &X11TrayIcon::filter, this);
        // Non-zero only while the idle call is pending, because redock() clears it first; a
        // finished source is therefore not removed a second time.
        if (m_redock != 0)
        {
            g_source_remove(m_redock);
        }
        drop_plug();
        if (m_pixbuf != nullptr)
        {
            g_object_unref(m_pixbuf);
        }
    }

    // Call once, before the other methods. Success means only that the icon is waiting: with no
    // tray running, dock() returns quietly and the filter picks up a later one.
    util::result<void> start()
    {
        GdkDisplay* display = gdk_display_get_default();
        if (display == nullptr || !GDK_IS_X11_DISPLAY(display))
        {
            return util::make_error("tray_failed", "the tray icon needs an X11 display");
        }
        m_display = GDK_DISPLAY_XDISPLAY(display);
        GdkScreen* screen = gdk_display_get_default_screen(display);
        m_screen_number = gdk_x11_screen_get_screen_number(screen);
        // The selection name is per screen: screen 0 gives "_NET_SYSTEM_TRAY_S0".
        const std::string selection = "_NET_SYSTEM_TRAY_S" + std::to_string(m_screen_number);
        m_selection = XInternAtom(m_display, selection.c_str(), False);
        m_opcode = XInternAtom(m_display, "_NET_SYSTEM_TRAY_OPCODE", False);
        m_manager_message = XInternAtom(m_display, "MANAGER", False);
        m_tray_visual = XInternAtom(m_display, "_NET_SYSTEM_TRAY_VISUAL", False);
        m_menu = std::make_unique<GtkTrayMenu>(m_config.menu, [this](std::string_view id) { menu_chosen(id); });

        // A tray manager that starts later announces itself with a MANAGER message to the root window.
        GdkWindow* root = gdk_screen_get_root_window(screen);
        // Setting the events replaces the whole mask, so the bits already there are kept. This
        // comes before dock(), so a manager that starts around that moment is either found as
        // owner or heard through its message.
        gdk_window_set_events(root, static_cast<GdkEventMask>(gdk_window_get_events(root) | GDK_STRUCTURE_MASK));
        gdk_window_add_filter(nullptr, &X11TrayIcon::filter, this);
        dock();
        return util::success();
    }

    // An empty image removes the icon. A rejected one returns before m_pixbuf is touched, so the
    // old picture stays. It also works while undocked, since on_draw() reads m_pixbuf at the next
    // draw.
    util::result<void> set_icon(const framework::RgbaImage& image) override
    {
        GdkPixbuf* pixbuf = nullptr;
        if (!image.rgba.empty())
        {
            // Four bytes per pixel and no row padding: a 22 by 22 icon needs exactly 1936 bytes,
            // with rows of 88.
            const auto expected = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4;
            if (image.width <= 0 || image.height <= 0 || image.rgba.size() != expected)
            {
                return util::make_error("invalid_argument", "icon size does not match its pixels");
            }
            // g_bytes_new copies the pixels, so the caller's image may go away. The pixbuf keeps
            // its own reference to the bytes, which allows the unref below.
            GBytes* bytes = g_bytes_new(image.rgba.data(), image.rgba.size());
            pixbuf = gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, image.width, image.height,
                                               image.width * 4);
            g_bytes_unref(bytes);
        }
        if (m_pixbuf != nullptr)
        {
            g_object_unref(m_pixbuf);
        }
        m_pixbuf = pixbuf;
        if (m_plug != nullptr)
        {
            gtk_widget_queue_draw(m_plug);
        }
        return util::success();
    }

    // A plug alone is not enough: between the dock request and the manager's answer it exists but
    // is not embedded.
    bool docked() const override { return m_plug != nullptr && gtk_plug_get_embedded(GTK_PLUG(m_plug)); }

  private:
    /// Makes the plug when there is none and asks the current tray manager to take it.
    void dock()
    {
        if (docked())
        {
            return;
        }
        // The owner must not vanish between reading it and watching it.
        XGrabServer(m_display);
        const Window manager = XGetSelectionOwner(m_display, m_selection);
        if (manager != None)
        {
            // Done under the grab, while the owner's window is certain to exist.
            XSelectInput(m_display, manager, StructureNotifyMask);
        }
        XUngrabServer(m_display);
        // Sends the ungrab at once; left in Xlib's output buffer, it would keep the other clients
        // blocked.
        XFlush(m_display);
        // No tray yet. The manager's later announcement reaches filter(), which leads back here.
        if (manager == None)
        {
            return;
        }
        // The plug must exist before the message is built, because its window ID is part of the
        // request.
        if (m_plug == nullptr)
        {
            make_plug(manager);
        }
        XClientMessageEvent message{};
        message.type = ClientMessage;
        message.window = manager;
        message.message_type = m_opcode;
        message.format = 32;
        message.data.l[0] = CurrentTime;
        message.data.l[1] = system_tray_request_dock;
        message.data.l[2] = static_cast<long>(gtk_plug_get_id(GTK_PLUG(m_plug)));
        GdkDisplay* display = gdk_display_get_default();
        // The manager can quit at any moment, and an untrapped X error would by default end the
        // process. XSync waits until the server has handled the send, so an error arrives while
        // the trap is still set.
        gdk_x11_display_error_trap_push(display);
        XSendEvent(m_display, manager, False, NoEventMask, reinterpret_cast<XEvent*>(&message));
        XSync(m_display, False);
        if (gdk_x11_display_error_trap_pop(display) != 0)
        {
            framework::app_log()->warn("the tray manager went away while docking the tray icon");
        }
    }

    /// The manager's visual when it asks for one with alpha, so the icon's round corners show the panel.
    GdkVisual* manager_visual(Window manager)
    {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        GdkVisual* visual = nullptr;
        GdkDisplay* display = gdk_display_get_default();
        gdk_x11_display_error_trap_push(display);
        // The length counts 32-bit units, so 1 reads a single visual ID. The manager may already
        // be gone, hence the trap around the call.
        const int status = XGetWindowProperty(m_display, manager, m_tray_visual, 0, 1, False, XA_VISUALID, &type,
                                              &format, &count, &after, &data);
        gdk_x11_display_error_trap_pop_ignored(display);
        if (status == Success && data != nullptr && type == XA_VISUALID && format == 32 && count == 1)
        {
            // Xlib hands out format 32 items as longs, which are 8 bytes wide on 64-bit systems,
            // so the value must be read as unsigned long.
            const auto id = static_cast<VisualID>(*reinterpret_cast<unsigned long*>(data));
            visual = gdk_x11_screen_lookup_visual(gdk_screen_get_default(), id);
        }
        if (data != nullptr)
        {
            XFree(data);
        }
        // A visual of another depth counts as none, which sends make_plug() down the path without
        // alpha.
        return visual != nullptr && gdk_visual_get_depth(visual) == 32 ? visual : nullptr;
    }

    // The order matters: visual and event mask are set before realizing, because the X window is
    // created with them, while the background pattern needs that window and so comes after.
    void make_plug(Window manager)
    {
        // Zero means no socket yet; the manager embeds the plug once it gets the dock request.
        m_plug = gtk_plug_new(0);
        // Our own reference keeps m_plug valid even if GTK destroys the widget; drop_plug() gives
        // it back.
        g_object_ref_sink(m_plug);
        gtk_window_set_title(GTK_WINDOW(m_plug), m_config.id.c_str());
        gtk_widget_set_tooltip_text(m_plug, m_config.tooltip.c_str());
        gtk_widget_set_size_request(m_plug, icon_slot, icon_slot);
        gtk_widget_set_app_paintable(m_plug, TRUE);
        // Chosen anew for each plug, since the next manager may offer a different visual.
        m_alpha = false;
        if (GdkVisual* visual = manager_visual(manager))
        {
            gtk_widget_set_visual(m_plug, visual);
            m_alpha = true;
        }
        else
        {
            // The panel's own background shows through, as in every tray icon without an alpha visual.
            G_GNUC_BEGIN_IGNORE_DEPRECATIONS
            gtk_widget_set_double_buffered(m_plug, FALSE);
            G_GNUC_END_IGNORE_DEPRECATIONS
        }
        gtk_widget_add_events(m_plug, GDK_ENTER_NOTIFY_MASK | GDK_LEAVE_NOTIFY_MASK | GDK_BUTTON_PRESS_MASK |
                                          GDK_BUTTON_RELEASE_MASK);
        g_signal_connect(m_plug, "draw", G_CALLBACK(&X11TrayIcon::on_draw), this);
        g_signal_connect(m_plug, "enter-notify-event", G_CALLBACK(&X11TrayIcon::on_crossing), this);
        g_signal_connect(m_plug, "leave-notify-event", G_CALLBACK(&X11TrayIcon::on_crossing), this);
        g_signal_connect(m_plug, "button-press-event", G_CALLBACK(&X11TrayIcon::on_button_press), this);
        g_signal_connect(m_plug, "button-release-event", G_CALLBACK(&X11TrayIcon::on_button_release), this);
        g_signal_connect(m_plug, "delete-event", G_CALLBACK(&X11TrayIcon::on_delete), this);
        g_signal_connect(m_plug, "notify::embedded", G_CALLBACK(&X11TrayIcon::on_embedded_changed), this);
        gtk_widget_realize(m_plug);
        if (!m_alpha)
        {
            G_GNUC_BEGIN_IGNORE_DEPRECATIONS
            gdk_window_set_background_pattern(gtk_widget_get_window(m_plug), gdk_x11_get_parent_relative_pattern());
            G_GNUC_END_IGNORE_DEPRECATIONS
        }
        // A plug that is not embedded is never mapped by itself; this only marks it ready for the manager.
        gtk_widget_show(m_plug);
    }

    // Does nothing without a plug, so the destructor and redock() can call it in any state.
    void drop_plug()
    {
        if (m_plug == nullptr)
        {
            return;
        }
        // Handlers go first, so signals sent during destruction cannot reach this object and queue
        // another redock.
        g_signal_handlers_disconnect_by_data(m_plug, this);
        gtk_widget_destroy(m_plug);
        g_object_unref(m_plug);
        m_plug = nullptr;
        // A press on the old plug must not turn into a click on the next one.
        m_pressed = false;
    }

    /// After the manager let go of the icon (it quit, or crashed): a fresh plug for the next manager.
    void schedule_redock()
    {
        // Losing a manager can trigger several signals, and a new one adds its message; they all
        // share one pending call.
        if (m_redock == 0)
        {
            // Deferred to idle because the callers include the plug's own signal handlers, where
            // destroying it would pull the widget away from GTK in mid-emission.
            m_redock = g_idle_add(&X11TrayIcon::redock, this);
        }
    }

    static gboolean redock(gpointer data)
    {
        auto* self = static_cast<X11TrayIcon*>(data);
        // Cleared before the work, because this source ends on return and its ID must not be
        // removed later.
        self->m_redock = 0;
        // An announcement can arrive while the icon is still embedded; then the working plug is
        // kept.
        if (!self->docked())
        {
            self->drop_plug();
            self->dock();
        }
        return G_SOURCE_REMOVE;
    }

    // Position in root window coordinates, size from the allocation. Needs a realized plug, which
    // holds because report() is called only from the plug's event handlers.
    framework::TrayRect rect() const
    {
        int x = 0;
        int y = 0;
        gdk_window_get_origin(gtk_widget_get_window(m_plug), &x, &y);
        GtkAllocation allocation;
        gtk_widget_get_allocation(m_plug, &allocation);
        return framework::TrayRect{static_cast<double>(x), static_cast<double>(y),
                                   static_cast<double>(allocation.width), static_cast<double>(allocation.height),
                                   false};
    }

    void report(framework::TrayIconEventKind kind)
    {
        if (m_handlers.on_icon)
        {
            m_handlers.on_icon(framework::TrayIconEvent{kind, rect()});
        }
    }

    void menu_chosen(std::string_view id)
    {
        if (m_handlers.on_menu)
        {
            m_handlers.on_menu(id);
        }
    }

    // Installed without a window, so it sees the events of the whole application. It only looks
    // and passes each event on to GDK.
    static GdkFilterReturn filter(GdkXEvent* native, GdkEvent*, gpointer data)
    {
        auto* self = static_cast<X11TrayIcon*>(data);
        const auto* event = static_cast<XEvent*>(native);
        // Other managers, such as the one for XSETTINGS, use the same message type; the second
        // data item names the selection taken, and only ours counts.
        if (event->type == ClientMessage && event->xclient.message_type == self->m_manager_message &&
            static_cast<Atom>(event->xclient.data.l[1]) == self->m_selection)
        {
            self->schedule_redock();
        }
        return GDK_FILTER_CONTINUE;
    }

    static gboolean on_draw(GtkWidget* widget, cairo_t* cr, gpointer data)
    {
        auto* self = static_cast<X11TrayIcon*>(data);
        GtkAllocation allocation;
        gtk_widget_get_allocation(widget, &allocation);
        if (self->m_alpha)
        {
            // The SOURCE operator overwrites the pixels with transparency; ordinary blending of a
            // fully transparent colour would leave the old picture in place.
            cairo_save(cr);
            cairo_set_source_rgba(cr, 0, 0, 0, 0);
            cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
            cairo_paint(cr);
            cairo_restore(cr);
        }
        else
        {
            // Only the X server knows the parent-relative background, so the window is cleared through it.
            GdkWindow* window = gtk_widget_get_window(widget);
            // XClearArea draws behind cairo's back: the flush puts out cairo's pending work first,
            // and marking the surface dirty makes cairo drop what it remembers of the old content.
            // Double buffering is off for this case, so the icon is painted straight over the
            // cleared window.
            cairo_surface_t* target = cairo_get_group_target(cr);
            cairo_surface_flush(target);
            XClearArea(GDK_WINDOW_XDISPLAY(window), GDK_WINDOW_XID(window), 0, 0, allocation.width, allocation.height,
                       False);
            cairo_surface_mark_dirty(target);
        }
        const int side = std::min(allocation.width, allocation.height);
        // Without an image the slot stays cleared. Returning TRUE keeps GTK's default drawing out.
        if (self->m_pixbuf == nullptr || side <= 0)
        {
            return TRUE;
        }
        // Example: a 64 pixel wide image in a 30 by 22 slot has side 22, so it is scaled by
        // 0.34375 and moved 4 to the right and 0 down. The shift comes before the scaling, so it
        // is in slot units.
        const double scale = static_cast<double>(side) / gdk_pixbuf_get_width(self->m_pixbuf);
        cairo_save(cr);
        cairo_translate(cr, (allocation.width - side) / 2.0, (allocation.height - side) / 2.0);
        cairo_scale(cr, scale, scale);
        gdk_cairo_set_source_pixbuf(cr, self->m_pixbuf, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_restore(cr);
        return TRUE;
    }

    static gboolean on_crossing(GtkWidget*, GdkEventCrossing* event, gpointer data)
    {
        auto* self = static_cast<X11TrayIcon*>(data);
        // The pointer only moved between the window and a child of it, so it is still over the
        // icon.
        if (event->detail == GDK_NOTIFY_INFERIOR)
        {
            return FALSE;
        }
        if (event->type == GDK_LEAVE_NOTIFY)
        {
            // Leaving cancels a begun click: dragging out and back in before the release reports
            // nothing.
            self->m_pressed = false;
        }
        self->report(event->type == GDK_ENTER_NOTIFY ? framework::TrayIconEventKind::Enter
                                                     : framework::TrayIconEventKind::Leave);
        return FALSE;
    }

    static gboolean on_button_press(GtkWidget*, GdkEventButton* event, gpointer data)
    {
        auto* self = static_cast<X11TrayIcon*>(data);
        // GDK sends the extra double-click event after a plain second press that has already set
        // m_pressed. Returning here keeps that flag, so both releases still report a LeftClick.
        if (event->type != GDK_BUTTON_PRESS)
        {
            return TRUE; // double and triple clicks do nothing
        }
        if (event->button == GDK_BUTTON_SECONDARY)
        {
            self->m_menu->popup(reinterpret_cast<GdkEvent*>(event));
        }
        // Any other button clears the flag, so a secondary press during a held primary one cancels
        // the click.
        self->m_pressed = event->button == GDK_BUTTON_PRIMARY;
        return TRUE;
    }

    static gboolean on_button_release(GtkWidget* widget, GdkEventButton* event, gpointer data)
    {
        auto* self = static_cast<X11TrayIcon*>(data);
        GtkAllocation allocation;
        gtk_widget_get_allocation(widget, &allocation);
        // The button grab also delivers releases outside the window. The far edges are exclusive:
        // at width 22, x = 21.9 is inside and x = 22 is not.
        const bool over = event->x >= 0 && event->y >= 0 && event->x < allocation.width && event->y < allocation.height;
        if (event->button == GDK_BUTTON_PRIMARY && self->m_pressed && over)
        {
            self->m_pressed = false;
            self->report(framework::TrayIconEventKind::LeftClick);
        }
        return TRUE;
    }

    // GtkPlug asks itself to close when the manager drops it onto the root window; it must not be destroyed
    // from under us.
    static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data)
    {
        static_cast<X11TrayIcon*>(data)->schedule_redock();
        return TRUE;
    }

    // Runs on both changes of the property; the loss of the manager is the one that needs work.
    static void on_embedded_changed(GObject*, GParamSpec*, gpointer data)
    {
        auto* self = static_cast<X11TrayIcon*>(data);
        if (self->docked())
        {
            framework::app_log()->info("tray icon docked");
            return;
        }
        framework::app_log()->info("tray icon undocked; waiting for a tray");
        self->schedule_redock();
    }

    framework::TrayIconConfig m_config;
    framework::TrayIconHandlers m_handlers;
    std::unique_ptr<GtkTrayMenu> m_menu;
    // Borrowed from GDK and not closed here; null until start().
    Display* m_display = nullptr;
    int m_screen_number = 0;
    Atom m_selection = None;
    Atom m_opcode = None;
    Atom m_manager_message = None;
    Atom m_tray_visual = None;
    // Owned reference. Being set does not mean docked; see docked().
    GtkWidget* m_plug = nullptr;
    // Owned reference, or null for an empty slot.
    GdkPixbuf* m_pixbuf = nullptr;
    // Set by make_plug() and read by on_draw(), which must clear the background in the matching
    // way.
    bool m_alpha = false;
    bool m_pressed = false;
    // ID of the pending idle source, 0 when there is none.
    guint m_redock = 0;
};

class X11TrayHost final : public framework::TrayHost
{
  public:
    util::result<std::unique_ptr<framework::TrayIcon>> create_icon(const framework::TrayIconConfig& config,
                                                                   framework::TrayIconHandlers handlers) override
    {
        auto icon = std::make_unique<X11TrayIcon>(config, std::move(handlers));
        // On failure the half-started icon is destroyed here and the caller gets only the error.
        if (auto started = icon->start(); !started)
        {
            return started.error();
        }
        // Converted to the base pointer by hand, because C++ does not chain this conversion with
        // the one into result.
        return std::unique_ptr<framework::TrayIcon>(std::move(icon));
    }

    // Gives the work area, which leaves out panels, and the scale factor. For a point outside
    // every monitor GDK picks a nearby one.
    std::optional<framework::MonitorInfo> monitor_at(double x, double y) override
    {
        GdkDisplay* display = gdk_display_get_default();
        if (display == nullptr || !std::isfinite(x) || !std::isfinite(y))
        {
            return std::nullopt;
        }
        // The clamp keeps the rounded value within int: 5e12 becomes 1000000000. NaN and infinity
        // were turned away above, as lround has no defined result for them.
        GdkMonitor* monitor =
            gdk_display_get_monitor_at_point(display, static_cast<int>(std::lround(std::clamp(x, -1e9, 1e9))),
                                             static_cast<int>(std::lround(std::clamp(y, -1e9, 1e9))));
        if (monitor == nullptr)
        {
            return std::nullopt;
        }
        GdkRectangle area;
        gdk_monitor_get_workarea(monitor, &area);
        return framework::MonitorInfo{{area.x, area.y, area.width, area.height},
                                      static_cast<double>(gdk_monitor_get_scale_factor(monitor))};
    }
};

} // namespace

std::shared_ptr<framework::TrayHost> make_x11_tray_host()
{
    return std::make_shared<X11TrayHost>();
}

} // namespace lurq::platform
