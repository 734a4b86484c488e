/* The platform's floor: the least a WebKitGTK program does to show a page from a custom scheme. Prints
 * "loaded" on standard output when the empty page has finished loading, then keeps running until killed
 * (so its memory can be sampled like the shell's). */
#include <gtk/gtk.h>
#include <stdio.h>
#include <string.h>
#include <webkit2/webkit2.h>

static const char page[] = "<!doctype html><html><head><title>floor</title></head><body></body></html>";

static void serve(WebKitURISchemeRequest* request, gpointer data)
{
    GInputStream* stream = g_memory_input_stream_new_from_data(page, (gssize)strlen(page), NULL);
    webkit_uri_scheme_request_finish(request, stream, (gint64)strlen(page), "text/html");
    g_object_unref(stream);
}

static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data)
{
    if (event == WEBKIT_LOAD_FINISHED)
    {
        printf("loaded\n");
        fflush(stdout);
    }
}

int main(int argc, char** argv)
{
    gtk_init(&argc, &argv);
    const char* dir = argc > 1 ? argv[1] : g_get_tmp_dir();
    WebKitWebsiteDataManager* data = webkit_website_data_manager_new("base-data-directory", dir,
                                                                     "base-cache-directory", dir, NULL);
    WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
    webkit_web_context_register_uri_scheme(context, "floor", serve, NULL, NULL);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 1000, 720);
    GtkWidget* view = webkit_web_view_new_with_context(context);
    g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), NULL);
    gtk_container_add(GTK_CONTAINER(window), view);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "floor://localhost/");
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
