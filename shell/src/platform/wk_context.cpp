/*
 * Builds the web context: its data folders, the page scheme with its security flags, the refusal
 * of downloads and, on request, WebDriver automation. The scheme is registered while the context
 * is new, before the caller can create a view that loads from it. For automation, a state object
 * hung on the context feeds two callbacks in turn: the start of a session connects the one that
 * answers with the view to drive.
 */
#include "platform/wk_context.hpp"

#include "framework/logging.hpp"
#include "platform/wk_scheme.hpp"

namespace lurq::platform
{
namespace
{

// Owned by the context through its object data; both automation callbacks get it as a raw pointer.
struct AutomationState
{
    AutomationViewLookup lookup;
    std::string name;
    std::string version;
};

WebKitWebView* on_create_web_view(WebKitAutomationSession*, gpointer data)
{
    return static_cast<AutomationState*>(data)->lookup();
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data)
{
    auto* state = static_cast<AutomationState*>(data);
    WebKitApplicationInfo* info = webkit_application_info_new();
    webkit_application_info_set_name(info, state->name.c_str());
    webkit_automation_session_set_application_info(session, info);
    // The session keeps its own reference to the info, so the one made here is dropped.
    webkit_application_info_unref(info);
    g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_web_view), state);
}

void delete_automation_state(gpointer data)
{
    delete static_cast<AutomationState*>(data);
}

// The shell starts no downloads of its own, so any that WebKit begins (an attachment answered to a frame, a
// link with a download attribute) is refused before a byte is written.
void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer)
{
    WebKitURIRequest* request = webkit_download_get_request(download);
    const char* uri = request != nullptr ? webkit_uri_request_get_uri(request) : nullptr;
    framework::app_log()->warn("refused a download the app did not start: {}",
                               framework::url_for_log(uri != nullptr ? uri : ""));
    webkit_download_cancel(download);
}

} // namespace

util::result<WebKitWebContext*> create_web_context(const framework::RuntimeOptions& options,
                                                   AutomationViewLookup lookup)
{
    WebKitWebsiteDataManager* data_manager =
        webkit_website_data_manager_new("base-data-directory", options.web_data_dir.c_str(), "base-cache-directory",
                                        options.web_cache_dir.c_str(), nullptr);
    WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data_manager);
    // Dropped before the check below so that the failure path does not leak it; a created context
    // holds its own reference.
    g_object_unref(data_manager);
    if (context == nullptr)
    {
        return util::make_error("web_context_failed", "cannot create the web context");
    }

    register_page_scheme(context, options.scheme, options.scheme_handler);
    g_signal_connect(context, "download-started", G_CALLBACK(on_download_started), nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, options.scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, options.scheme.c_str());

    if (options.automation)
    {
        webkit_web_context_set_automation_allowed(context, TRUE);
        auto* state = new AutomationState{std::move(lookup), options.app_name, options.app_version};
        // The destroy function frees the state with the context, so the raw pointer given to the
        // signal below needs no owner of its own.
        g_object_set_data_full(G_OBJECT(context), "lurq-automation", state, delete_automation_state);
        g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), state);
    }
    return context;
}

} // namespace lurq::platform
