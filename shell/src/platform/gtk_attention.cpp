#include "platform/gtk_attention.hpp"

#include <gtk/gtk.h>

namespace lurq::platform
{
namespace
{

constexpr const char* clears_on_focus_key = "lurq-urgency-clears-on-focus";

gboolean clear_urgency(GtkWidget* widget, GdkEvent*, gpointer)
{
    gtk_window_set_urgency_hint(GTK_WINDOW(widget), FALSE);
    return FALSE;
}

} // namespace

util::result<void> GtkAttentionRequester::request_user_attention(const std::string& window_label)
{
    GList* toplevels = gtk_window_list_toplevels();
    GtkWindow* found = nullptr;
    for (GList* item = toplevels; item != nullptr; item = item->next)
    {
        GtkWidget* widget = GTK_WIDGET(item->data);
        if (window_label == gtk_widget_get_name(widget))
        {
            found = GTK_WINDOW(widget);
            break;
        }
    }
    g_list_free(toplevels);
    if (found == nullptr)
    {
        return util::make_error("window_not_found", "no window " + window_label);
    }
    // A hidden window can still count as active until another one takes the focus.
    if (gtk_widget_get_visible(GTK_WIDGET(found)) && gtk_window_is_active(found))
    {
        return util::success();
    }
    // Window managers differ in whether they drop the hint themselves; the focus always does.
    if (g_object_get_data(G_OBJECT(found), clears_on_focus_key) == nullptr)
    {
        g_object_set_data(G_OBJECT(found), clears_on_focus_key, GINT_TO_POINTER(1));
        g_signal_connect(found, "focus-in-event", G_CALLBACK(clear_urgency), nullptr);
    }
    gtk_window_set_urgency_hint(found, TRUE);
    return util::success();
}

} // namespace lurq::platform
