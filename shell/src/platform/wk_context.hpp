#pragma once

#include <functional>

#include <webkit2/webkit2.h>

#include "framework/runtime.hpp"
#include "util/result.hpp"

namespace lurq::platform
{

/// Answers the web view a WebDriver session should drive (nullptr when none exists yet).
using AutomationViewLookup = std::function<WebKitWebView*()>;

/// A web context with persistent website data in the options' folders and the page scheme registered as
/// secure and CORS-enabled (not local: WebKit then refuses same-scheme fetch, module scripts and workers).
/// With automation on, a WebDriver session's new browsing context is the view `lookup` answers.
/// The caller owns the returned reference.
util::result<WebKitWebContext*> create_web_context(const framework::RuntimeOptions& options,
                                                   AutomationViewLookup lookup);

} // namespace lurq::platform
