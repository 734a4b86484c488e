#pragma once

#include <string>

#include <webkit2/webkit2.h>

namespace lurq::platform
{

/// Lets the web view's camera and device-list requests be decided by `framework::decide_media_request`;
/// every other permission request keeps WebKit's default (denied). A view under WebDriver automation is granted
/// capture by WebKit itself and never asks.
void attach_media_permissions(WebKitWebView* view, const std::string& window_label);

/// Media streams on; in the test build also WebKit's mock capture devices, so a camera exists under Xvfb.
void enable_media_stream(WebKitSettings* settings);

} // namespace lurq::platform
