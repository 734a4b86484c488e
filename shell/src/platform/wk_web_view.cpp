/*
 * Adapts a WebKit view to the framework's interface, guarding its calls against a view that is
 * gone and returning script results as JSON text.
 */
#include "platform/wk_web_view.hpp"

#include <memory>

namespace lurq::platform
{
namespace
{

util::Error gone()
{
    return util::make_error("web_view_gone", "the web view no longer exists");
}

void on_evaluated(GObject* source, GAsyncResult* result, gpointer data)
{
    std::unique_ptr<framework::ScriptResultCallback> done(static_cast<framework::ScriptResultCallback*>(data));
    GError* error = nullptr;
    JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
    if (value == nullptr)
    {
        (*done)(util::make_error("script_failed", error != nullptr ? error->message : "no value"));
        g_clear_error(&error);
        return;
    }
    // undefined has no JSON form, so it is reported as "null", as is a value that cannot be
    // converted.
    gchar* json = jsc_value_is_undefined(value) ? nullptr : jsc_value_to_json(value, 0);
    std::string text = json != nullptr ? json : "null";
    g_free(json);
    g_object_unref(value);
    (*done)(std::move(text));
}

} // namespace

WkWebView::WkWebView(WebKitWebView* view) : m_view(view)
{
    // GObject sets m_view to null when the view is destroyed, which is what the null checks in the
    // methods rely on.
    g_object_add_weak_pointer(G_OBJECT(m_view), reinterpret_cast<gpointer*>(&m_view));
}

WkWebView::~WkWebView()
{
    if (m_view != nullptr)
    {
        // Otherwise GObject would later write the null into this destroyed object.
        g_object_remove_weak_pointer(G_OBJECT(m_view), reinterpret_cast<gpointer*>(&m_view));
    }
}

util::result<void> WkWebView::load(std::string url)
{
    if (m_view == nullptr)
    {
        return gone();
    }
    webkit_web_view_load_uri(m_view, url.c_str());
    return util::success();
}

util::result<void> WkWebView::reload()
{
    if (m_view == nullptr)
    {
        return gone();
    }
    webkit_web_view_reload(m_view);
    return util::success();
}

std::string WkWebView::url() const
{
    const char* uri = m_view != nullptr ? webkit_web_view_get_uri(m_view) : nullptr;
    return uri != nullptr ? uri : "";
}

void WkWebView::evaluate_script(std::string script, framework::ScriptResultCallback done)
{
    if (m_view == nullptr)
    {
        done(gone());
        return;
    }
    // The callback moves to the heap and on_evaluated deletes it; as this object is not passed
    // along, it may be destroyed before the result arrives.
    webkit_web_view_evaluate_javascript(m_view, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                        nullptr, on_evaluated, new framework::ScriptResultCallback(std::move(done)));
}

} // namespace lurq::platform
