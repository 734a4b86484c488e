/*
 * Builds a GTK menu from the tray items and hands the id of the chosen one to the owner's
 * callback. The constructor stores each id on its menu entry, the activate handler reads it back
 * and passes it to m_chosen, and popup() shows the menu already built.
 */
#include "platform/gtk_tray_menu.hpp"

#include <gtk/gtk.h>

namespace lurq::platform
{
namespace
{

constexpr const char* item_id_key = "lurq-tray-item";

} // namespace

GtkTrayMenu::GtkTrayMenu(const std::vector<framework::TrayMenuItem>& items,
                         std::function<void(std::string_view id)> chosen)
    : m_menu(gtk_menu_new()), m_chosen(std::move(chosen))
{
    // A new menu's reference is floating; sinking it makes this object an owner, and the
    // destructor's unref gives it back.
    g_object_ref_sink(m_menu);
    for (const auto& item : items)
    {
        GtkWidget* entry = gtk_menu_item_new_with_label(item.label.c_str());
        // The entry keeps its own copy of the id, freed along with it, so `items` may go after
        // construction.
        g_object_set_data_full(G_OBJECT(entry), item_id_key, g_strdup(item.id.c_str()), g_free);
        g_signal_connect(entry, "activate",
                         G_CALLBACK(+[](GtkMenuItem* entry, gpointer data)
                                    {
                                        auto* self = static_cast<GtkTrayMenu*>(data);
                                        const auto* id =
                                            static_cast<const char*>(g_object_get_data(G_OBJECT(entry), item_id_key));
                                        if (id != nullptr && self->m_chosen)
                                        {
                                            self->m_chosen(id);
                                        }
                                    }),
                         this);
        gtk_menu_shell_append(GTK_MENU_SHELL(m_menu), entry);
    }
    gtk_widget_show_all(m_menu);
}

GtkTrayMenu::~GtkTrayMenu()
{
    // Destroying takes down the entries, whose handlers hold `this`, before the last step drops
    // our reference.
    gtk_widget_destroy(m_menu);
    g_object_unref(m_menu);
}

void GtkTrayMenu::popup(GdkEvent* trigger)
{
    gtk_menu_popup_at_pointer(GTK_MENU(m_menu), trigger);
}

} // namespace lurq::platform
