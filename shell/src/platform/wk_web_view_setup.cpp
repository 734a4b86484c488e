/*
 * Prepares what a web view needs: a content manager with scripts and message handlers, the
 * settings, and the navigation policies. A page message travels as JSON to its handler together
 * with a callback that answers the page's promise. A navigation can meet the same policies at
 * three stages: as an action, as the main frame's response and once it has committed. The first
 * two can still refuse it; the last can only load the start page again. A policy that throws
 * counts as a refusal.
 */
#include "platform/wk_web_view_setup.hpp"

#include <cstring>
#include <memory>

#include "framework/logging.hpp"

namespace lurq::platform
{
namespace
{

// One per registered handler, owned by its signal connection.
struct HandlerBinding
{
    framework::ScriptMessageHandler handler;
    std::string window_label;
};

/// Answers the page once; a reply dropped unanswered rejects the page's promise.
class PendingReply
{
  public:
    // Takes its own references because the answer may come long after the message callback has
    // returned.
    PendingReply(WebKitScriptMessageReply* reply, JSCContext* context)
        : m_reply(webkit_script_message_reply_ref(reply)), m_context(JSC_CONTEXT(g_object_ref(context)))
    {
    }
    ~PendingReply()
    {
        if (m_reply != nullptr)
        {
            webkit_script_message_reply_return_error_message(m_reply, "no_reply");
            release();
        }
    }
    void answer(util::result<std::string> reply)
    {
        // A null m_reply marks an answer already given, so a second call does nothing.
        if (m_reply == nullptr)
        {
            return;
        }
        if (reply)
        {
            JSCValue* value = jsc_value_new_from_json(m_context, reply.value().c_str());
            // Text that is not valid JSON reaches the page as null rather than leaving the promise
            // open.
            if (value == nullptr)
            {
                value = jsc_value_new_null(m_context);
            }
            webkit_script_message_reply_return_value(m_reply, value);
            g_object_unref(value);
        }
        else
        {
            // The page sees only the error's code, not its message.
            webkit_script_message_reply_return_error_message(m_reply, reply.error().code.c_str());
        }
        release();
    }

  private:
    void release()
    {
        webkit_script_message_reply_unref(m_reply);
        g_object_unref(m_context);
        // Marks the reply as answered for answer() and the destructor; m_context must not be used
        // after this.
        m_reply = nullptr;
    }
    WebKitScriptMessageReply* m_reply;
    JSCContext* m_context;
};

gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer data)
{
    auto* binding = static_cast<HandlerBinding*>(data);
    gchar* json = jsc_value_to_json(value, 0);
    std::string body = json != nullptr ? json : "null";
    g_free(json);
    // Shared because a std::function must be copyable; once the last copy is dropped unanswered,
    // the destructor rejects the promise.
    auto pending = std::make_shared<PendingReply>(reply, jsc_value_get_context(value));
    // A C callback: nothing may be thrown back into WebKit.
    try
    {
        binding->handler(binding->window_label, std::move(body),
                         [pending](util::result<std::string> answer) { pending->answer(std::move(answer)); });
    }
    catch (const std::exception& failure)
    {
        framework::app_log()->error("message handler failed: {}", failure.what());
        // Has no effect if the handler answered before it threw.
        pending->answer(util::make_error("internal_error"));
    }
    catch (...)
    {
        framework::app_log()->error("message handler failed");
        pending->answer(util::make_error("internal_error"));
    }
    // TRUE tells WebKit that the reply is dealt with here, even if the answer is still to come.
    return TRUE;
}

// Copies of the policies and strings, shared by the decide-policy and load-changed handlers.
struct PolicyBinding
{
    std::vector<framework::NavigationPolicy> policies;
    std::string window_label;
    std::string start_url;
};

// Asks the policies in order and stops at the first Deny, so later ones are not called; with none
// denying, the answer is true.
bool allowed(const PolicyBinding& binding, const framework::NavigationRequest& request)
{
    for (const auto& policy : binding.policies)
    {
        if (policy(binding.window_label, request) == framework::NavigationDecision::Deny)
        {
            return false;
        }
    }
    return true;
}

framework::NavigationRequest action_request(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type)
{
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    WebKitURIRequest* uri_request = webkit_navigation_action_get_request(action);
    framework::NavigationRequest request;
    const char* uri = webkit_uri_request_get_uri(uri_request);
    request.url = uri != nullptr ? uri : "";
    const char* frame = webkit_navigation_action_get_frame_name(action);
    request.target = frame != nullptr ? frame : "";
    request.new_window = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION;
    request.mouse_button = static_cast<int>(webkit_navigation_action_get_mouse_button(action));
    const guint modifiers = webkit_navigation_action_get_modifiers(action);
    request.ctrl = (modifiers & GDK_CONTROL_MASK) != 0;
    request.shift = (modifiers & GDK_SHIFT_MASK) != 0;
    request.user_gesture = webkit_navigation_action_is_user_gesture(action);
    const WebKitNavigationType kind = webkit_navigation_action_get_navigation_type(action);
    const char* method = webkit_uri_request_get_http_method(uri_request);
    // A method other than GET counts as a form submission too: a POST is flagged even if its
    // navigation type is something else, while a missing method adds nothing.
    request.form_submission = kind == WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED ||
                              kind == WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED ||
                              (method != nullptr && g_ascii_strcasecmp(method, "GET") != 0);
    return request;
}

/// Answers whether the decision was taken here (TRUE) or left to WebKit's default (FALSE).
gboolean decide(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, const PolicyBinding& binding)
{
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE)
    {
        auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
        // Frames were held to our origin when they navigated; a download among their answers is refused by the
        // context's download handler.
        if (!webkit_response_policy_decision_is_main_frame_main_resource(response))
        {
            return FALSE;
        }
        // Only url and stage are filled in here; the other fields keep their defaults, as this
        // decision carries no navigation action.
        framework::NavigationRequest request;
        const char* uri = webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(response));
        request.url = uri != nullptr ? uri : "";
        request.stage = framework::NavigationStage::MainFrameResponse;
        if (allowed(binding, request))
        {
            // Allowing means returning FALSE, so WebKit's default for the response still applies;
            // TRUE is returned only after the decision has been ignored.
            return FALSE;
        }
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
    {
        return FALSE;
    }
    if (allowed(binding, action_request(decision, type)))
    {
        return FALSE;
    }
    webkit_policy_decision_ignore(decision);
    return TRUE;
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer data)
{
    // A C callback: a policy that throws refuses the navigation instead of ending the process.
    try
    {
        return decide(decision, type, *static_cast<PolicyBinding*>(data));
    }
    catch (const std::exception& failure)
    {
        framework::app_log()->error("navigation policy failed: {}", failure.what());
    }
    catch (...)
    {
        framework::app_log()->error("navigation policy failed");
    }
    // Reached only after an exception: the decision is refused here, whatever its type.
    webkit_policy_decision_ignore(decision);
    return TRUE;
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data)
{
    if (event != WEBKIT_LOAD_COMMITTED)
    {
        return;
    }
    const auto& binding = *static_cast<PolicyBinding*>(data);
    framework::NavigationRequest request;
    const char* uri = webkit_web_view_get_uri(view);
    request.url = uri != nullptr ? uri : "";
    request.stage = framework::NavigationStage::MainFrameCommit;
    bool keep = false;
    try
    {
        keep = allowed(binding, request);
    }
    catch (...)
    {
        // A policy that throws counts as a denial, as in on_decide_policy.
        keep = false;
    }
    if (!keep)
    {
        // A top-level "about:" page passes every earlier stage; without this the window would stay blank and
        // without the bridge until the next start.
        framework::app_log()->warn("window {} left its pages for {}; loading its own page again", binding.window_label,
                                   framework::url_for_log(request.url));
        // This load meets the same policies, so start_url must be one they accept at every stage;
        // denied only at commit, it would be requested again and again.
        webkit_web_view_load_uri(view, binding.start_url.c_str());
    }
}

} // namespace

// The caller owns the returned manager, which serves one window: window_label is copied into each
// binding so that a handler is told which window the message came from.
WebKitUserContentManager* make_content_manager(const framework::WebViewSetup& setup, const std::string& window_label)
{
    WebKitUserContentManager* manager = webkit_user_content_manager_new();
    for (const auto& script : setup.scripts)
    {
        // The null lists at the end set no address filter, so the script runs on whatever page the
        // frame loads.
        WebKitUserScript* user_script = webkit_user_script_new(
            script.source.c_str(),
            script.all_frames ? WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES : WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
            script.inject_at == framework::UserScript::InjectAt::DocumentStart
                ? WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START
                : WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END,
            nullptr, nullptr);
        webkit_user_content_manager_add_script(manager, user_script);
        webkit_user_script_unref(user_script);
    }
    for (const auto& [name, handler] : setup.message_handlers)
    {
        if (!webkit_user_content_manager_register_script_message_handler_with_reply(manager, name.c_str(), nullptr))
        {
            // A failed registration skips only this handler; the rest are still set up.
            framework::app_log()->error("cannot register the message handler {}", name);
            continue;
        }
        auto* binding = new HandlerBinding{handler, window_label};
        // The detail after "::" limits the connection to one handler: for the name "bridge" the
        // signal is "script-message-with-reply-received::bridge".
        const std::string signal = "script-message-with-reply-received::" + name;
        g_signal_connect_data(
            manager, signal.c_str(), G_CALLBACK(on_message), binding,
            [](gpointer data, GClosure*) { delete static_cast<HandlerBinding*>(data); }, GConnectFlags{});
    }
    return manager;
}

WebKitSettings* make_web_view_settings(RenderPath render_path)
{
    WebKitSettings* settings = webkit_settings_new();
    // Hidden pages would stretch 1-second timers to 2 seconds; the realtime heartbeat must keep its beat.
    WebKitFeatureList* features = webkit_settings_get_all_features();
    for (gsize i = 0; i < webkit_feature_list_get_length(features); ++i)
    {
        WebKitFeature* feature = webkit_feature_list_get(features, i);
        if (std::strcmp(webkit_feature_get_identifier(feature), "HiddenPageDOMTimerThrottling") == 0)
        {
            webkit_settings_set_feature_enabled(settings, feature, FALSE);
        }
    }
    webkit_feature_list_unref(features);
    if (render_path == RenderPath::Software)
    {
        // Goes with the Software case of prepare_render_path: without a graphics device the view
        // must not turn to accelerated compositing.
        webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    }
    return settings;
}

void attach_navigation_policies(WebKitWebView* view, const framework::WebViewSetup& setup,
                                const std::string& window_label, const std::string& start_url)
{
    // Without policies neither signal is connected, so there is also no return to start_url.
    if (setup.navigation_policies.empty())
    {
        return;
    }
    auto* binding = new PolicyBinding{setup.navigation_policies, window_label, start_url};
    g_signal_connect_data(
        view, "decide-policy", G_CALLBACK(on_decide_policy), binding,
        [](gpointer data, GClosure*) { delete static_cast<PolicyBinding*>(data); }, GConnectFlags{});
    // The binding lives as long as the view: the first handler's closure owns it.
    g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), binding);
}

} // namespace lurq::platform
