#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include "platform/gtk_window.hpp"
#include "platform/main_loop.hpp"

namespace lurq::platform
{
namespace
{

struct Rect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Rect&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Rect& r)
{
    return out << r.x << "," << r.y << " " << r.width << "x" << r.height;
}

/// Where the X server has the window now, whatever the toolkit still has queued.
Rect server_geometry(GtkWidget* window)
{
    GdkWindow* native = gtk_widget_get_window(window);
    Display* display = GDK_WINDOW_XDISPLAY(native);
    XSync(display, False);
    Window root = 0;
    int x = 0;
    int y = 0;
    unsigned width = 0;
    unsigned height = 0;
    unsigned border = 0;
    unsigned depth = 0;
    XGetGeometry(display, GDK_WINDOW_XID(native), &root, &x, &y, &width, &height, &border, &depth);
    Window child = 0;
    XTranslateCoordinates(display, GDK_WINDOW_XID(native), root, 0, 0, &x, &y, &child);
    return {x, y, static_cast<int>(width), static_cast<int>(height)};
}

using testing::iterate_until;

/// Turns the main loop for a while, so that whatever the toolkit queued for its next frames has gone out.
void settle()
{
    iterate_until([] { return false; }, std::chrono::milliseconds(300));
}

TEST(GtkWindow, SetBoundsPlacesAndSizesInOneStepShownOrNot)
{
    if (std::getenv("DISPLAY") == nullptr)
    {
        GTEST_SKIP() << "needs a display (scripts/test runs this under Xvfb)";
    }
    gtk_init(nullptr, nullptr);
    WebKitWebContext* context = webkit_web_context_new_ephemeral();
    framework::WindowConfig config{"panel", "panel.html", "Panel", 264, 160};
    config.resizable = false;
    config.decorations = false;
    config.visible = false;
    auto made = make_gtk_window(context, config, {}, "about:blank", {}, false, RenderPath::Software);
    ASSERT_TRUE(made) << made.error().message;
    framework::Window& window = *made.value();
    GtkWidget* widget = gtk_widget_get_toplevel(GTK_WIDGET(gtk_window_web_view(window)));

    // Hidden: both apply when it maps.
    ASSERT_TRUE(window.set_bounds(300, 400, 264, 217));
    ASSERT_TRUE(window.show());
    ASSERT_TRUE(iterate_until([&] { return gtk_widget_get_mapped(widget) != FALSE; }));
    settle();
    EXPECT_EQ(server_geometry(widget), (Rect{300, 400, 264, 217}));

    // Shown, shrinking and growing with the bottom edge kept: no moment at the new place with the old size,
    // and the toolkit's later frames leave the window where it was put.
    const Rect steps[] = {{300, 510, 264, 107}, {300, 400, 264, 217}, {20, 30, 180, 90}};
    for (const Rect& step : steps)
    {
        SCOPED_TRACE(::testing::PrintToString(step));
        ASSERT_TRUE(window.set_bounds(step.x, step.y, step.width, step.height));
        EXPECT_EQ(server_geometry(widget), step) << "right after the call";
        settle();
        EXPECT_EQ(server_geometry(widget), step) << "after the toolkit's next frames";
    }

    EXPECT_FALSE(window.set_bounds(0, 0, 0, 10));
    made.value().reset();
    g_object_unref(context);
}

} // namespace
} // namespace lurq::platform
