#include "platform/gtk_attention.hpp"

#include <gtk/gtk.h>

namespace lurq::platform
{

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
    if (!gtk_window_is_active(found))
    {
        gtk_window_set_urgency_hint(found, TRUE);
    }
    return util::success();
}

} // namespace lurq::platform
