/* The platform's floor: the least a WebKitGTK program does to show a page from a custom scheme. Prints
 * "loaded" on standard output when the page has finished loading, then keeps running until killed (so its memory
 * can be sampled like the shell's).
 * Usage: webkit_floor [DATA_DIR [PAGE_DIR]]. Without PAGE_DIR the page is an empty document. With it, the files of
 * PAGE_DIR are served ("/" is its index.html) and "ready" is printed too, once the page sets its title to "ready". */
#include <gtk/gtk.h>
#include <stdio.h>
#include <string.h>
#include <webkit2/webkit2.h>

static const char empty_page[] = "<!doctype html><html><head><title>floor</title></head><body></body></html>";
static const char* page_dir = NULL;

static const char* mime_of(const char* path)
{
    if (g_str_has_suffix(path, ".js"))
        return "text/javascript";
    if (g_str_has_suffix(path, ".css"))
        return "text/css";
    return "text/html";
}

static void serve(WebKitURISchemeRequest* request, gpointer data)
{
    if (page_dir == NULL)
    {
        GInputStream* stream = g_memory_input_stream_new_from_data(empty_page, (gssize)strlen(empty_page), NULL);
        webkit_uri_scheme_request_finish(request, stream, (gint64)strlen(empty_page), "text/html");
        g_object_unref(stream);
        return;
    }
    const char* path = webkit_uri_scheme_request_get_path(request);
    if (path == NULL || path[0] == '\0' || strcmp(path, "/") == 0)
        path = "/index.html";
    gchar* file = g_build_filename(page_dir, path, NULL);
    gchar* body = NULL;
    gsize size = 0;
    GError* error = NULL;
    /* the page's own files only */
    if (strstr(path, "..") != NULL || !g_file_get_contents(file, &body, &size, &error))
    {
        if (error == NULL)
            error = g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "no such page file: %s", path);
        webkit_uri_scheme_request_finish_error(request, error);
        g_error_free(error);
        g_free(file);
        return;
    }
    GInputStream* stream = g_memory_input_stream_new_from_data(body, (gssize)size, g_free);
    webkit_uri_scheme_request_finish(request, stream, (gint64)size, mime_of(path));
    g_object_unref(stream);
    g_free(file);
}

static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data)
{
    if (event == WEBKIT_LOAD_FINISHED)
    {
        printf("loaded\n");
        fflush(stdout);
    }
}

static void on_title_changed(WebKitWebView* view, GParamSpec* spec, gpointer data)
{
    const char* title = webkit_web_view_get_title(view);
    if (title != NULL && strcmp(title, "ready") == 0)
    {
        printf("ready\n");
        fflush(stdout);
    }
}

int main(int argc, char** argv)
{
    gtk_init(&argc, &argv);
    const char* dir = argc > 1 ? argv[1] : g_get_tmp_dir();
    page_dir = argc > 2 ? argv[2] : NULL;
    WebKitWebsiteDataManager* data = webkit_website_data_manager_new("base-data-directory", dir,
                                                                     "base-cache-directory", dir, NULL);
    WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
    webkit_web_context_register_uri_scheme(context, "floor", serve, NULL, NULL);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 1000, 720);
    GtkWidget* view = webkit_web_view_new_with_context(context);
    g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), NULL);
    g_signal_connect(view, "notify::title", G_CALLBACK(on_title_changed), NULL);
    gtk_container_add(GTK_CONTAINER(window), view);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "floor://localhost/");
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
