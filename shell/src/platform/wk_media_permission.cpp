/*
 * Routes a web view's capture and device-list requests to the framework's decision and switches on
 * the WebKit settings that capture and recording need.
 */
#include "platform/wk_media_permission.hpp"

#include "framework/media_permission.hpp"

#include <cstring>

namespace lurq::platform
{
namespace
{

gboolean on_permission_request(WebKitWebView* view, WebKitPermissionRequest* request, gpointer data)
{
    const auto* label = static_cast<const std::string*>(data);
    framework::MediaRequest media;
    media.window_label = *label;
    // The address is null before anything has been loaded; the decision then sees an empty
    // page_url.
    const char* uri = webkit_web_view_get_uri(view);
    media.page_url = uri != nullptr ? uri : "";
    if (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request))
    {
        // One request can ask for both devices, so the two flags are set independently.
        auto* user_media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
        media.audio = webkit_user_media_permission_is_for_audio_device(user_media) != FALSE;
        media.video = webkit_user_media_permission_is_for_video_device(user_media) != FALSE;
    }
    else if (WEBKIT_IS_DEVICE_INFO_PERMISSION_REQUEST(request))
    {
        media.device_info = true;
    }
    else
    {
        // Not handled here: FALSE passes the request on to WebKit's default.
        return FALSE;
    }
    if (framework::decide_media_request(media) == framework::MediaDecision::Allow)
    {
        webkit_permission_request_allow(request);
    }
    else
    {
        webkit_permission_request_deny(request);
    }
    return TRUE;
}

} // namespace

void attach_media_permissions(WebKitWebView* view, const std::string& window_label)
{
    // The handler needs the label for as long as it is connected, so it gets a heap copy that the
    // closure's destroy function deletes.
    g_signal_connect_data(
        view, "permission-request", G_CALLBACK(on_permission_request), new std::string(window_label),
        [](gpointer data, GClosure*) { delete static_cast<std::string*>(data); }, GConnectFlags{});
}

void enable_media_stream(WebKitSettings* settings)
{
    webkit_settings_set_enable_media_stream(settings, TRUE);
    // voice messages are recorded in the page
    WebKitFeatureList* features = webkit_settings_get_all_features();
    // The feature is found by its identifier; if WebKit does not list it, nothing changes.
    for (gsize i = 0; i < webkit_feature_list_get_length(features); ++i)
    {
        WebKitFeature* feature = webkit_feature_list_get(features, i);
        if (std::strcmp(webkit_feature_get_identifier(feature), "MediaRecorderEnabled") == 0)
        {
            webkit_settings_set_feature_enabled(settings, feature, TRUE);
        }
    }
    webkit_feature_list_unref(features);
#ifdef LURQ_TEST_BUILD
    webkit_settings_set_enable_mock_capture_devices(settings, TRUE);
#endif
}

} // namespace lurq::platform
