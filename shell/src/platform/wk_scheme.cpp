/*
 * Serves a custom URI scheme to WebKit from a handler function. Each request goes to the handler
 * with its path, and the answer, or a 500 if the handler threw, goes to one finishing step that
 * turns it into a response or a load error. The handler is kept on the heap, and WebKit's destroy
 * callback deletes it.
 */
#include "platform/wk_scheme.hpp"

#include <string>

#include "framework/logging.hpp"

namespace lurq::platform
{
namespace
{

void finish(WebKitURISchemeRequest* request, framework::SchemeResponse answer)
{
    if (answer.status != 200 && answer.status != 404)
    {
        GError* error = g_error_new(G_IO_ERROR, G_IO_ERROR_FAILED, "cannot serve %s (status %d)",
                                    webkit_uri_scheme_request_get_path(request), answer.status);
        webkit_uri_scheme_request_finish_error(request, error);
        g_error_free(error);
        return;
    }
    // Read before the move below, which leaves answer.body unspecified.
    const auto size = static_cast<gint64>(answer.body.size());
    // The bytes wrap this heap string without copying; it is deleted when the last reference to
    // them goes, which may be after this function returns, while WebKit still reads the stream.
    auto* body = new std::string(std::move(answer.body));
    GBytes* bytes = g_bytes_new_with_free_func(
        body->data(), body->size(), [](gpointer data) { delete static_cast<std::string*>(data); }, body);
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, size);
    webkit_uri_scheme_response_set_status(response, static_cast<guint>(answer.status),
                                          answer.status == 200 ? "OK" : "Not Found");
    webkit_uri_scheme_response_set_content_type(response, answer.mime.c_str());
    // Without explicit headers the page's fetch() sees no Content-Type.
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_replace(headers, "Content-Type", answer.mime.c_str());
    soup_message_headers_replace(headers, "Content-Length", std::to_string(size).c_str());
    webkit_uri_scheme_response_set_http_headers(response, headers); // takes ownership
    webkit_uri_scheme_request_finish_with_response(request, response);
    // Only the local references are dropped; the request and the stream keep what they still use.
    g_object_unref(response);
    g_object_unref(stream);
    g_bytes_unref(bytes);
}

void on_request(WebKitURISchemeRequest* request, gpointer data)
{
    const auto& handler = *static_cast<framework::SchemeHandler*>(data);
    const char* path = webkit_uri_scheme_request_get_path(request);
    // Stands when the handler is empty, so the page gets a 404 rather than a failed load.
    framework::SchemeResponse answer{404, "text/plain", "not found"};
    try
    {
        if (handler)
        {
            answer = handler(path != nullptr ? path : "");
        }
    }
    catch (const std::exception& failure)
    {
        framework::app_log()->error("serving {} failed: {}", path != nullptr ? path : "", failure.what());
        // finish() turns a 500 into a load error, so this empty body is not sent to the page.
        answer = {500, "text/plain", {}};
    }
    catch (...)
    {
        framework::app_log()->error("serving {} failed", path != nullptr ? path : "");
        answer = {500, "text/plain", {}};
    }
    finish(request, std::move(answer));
}

} // namespace

void register_page_scheme(WebKitWebContext* context, const std::string& scheme, framework::SchemeHandler handler)
{
    auto* stored = new framework::SchemeHandler(std::move(handler));
    webkit_web_context_register_uri_scheme(context, scheme.c_str(), on_request, stored,
                                           [](gpointer data) { delete static_cast<framework::SchemeHandler*>(data); });
}

} // namespace lurq::platform
