#pragma once

#include <string>

#include <webkit2/webkit2.h>

#include "framework/web_view.hpp"
#include "platform/render_path.hpp"

namespace lurq::platform
{

/// A content manager carrying the setup's user scripts and message handlers (with replies).
WebKitUserContentManager* make_content_manager(const framework::WebViewSetup& setup, const std::string& window_label);

/// Settings for every view: hidden-page timer throttling off; on the software path no hardware acceleration.
WebKitSettings* make_web_view_settings(RenderPath render_path);

/// Lets the setup's navigation policies decide the view's navigations, new-window requests and top-level
/// responses, and sends the view back to `start_url` when its top frame commits a page they refuse.
void attach_navigation_policies(WebKitWebView* view, const framework::WebViewSetup& setup,
                                const std::string& window_label, const std::string& start_url);

} // namespace lurq::platform
