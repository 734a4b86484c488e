#pragma once

#include <webkit2/webkit2.h>

#include "framework/web_view.hpp"

namespace lurq::platform
{

/// The framework's web view over a WebKit view it does not own. Main thread only; once the view is gone
/// every call fails with "web_view_gone".
class WkWebView final : public framework::WebView
{
  public:
    explicit WkWebView(WebKitWebView* view);
    ~WkWebView() override;

    util::result<void> load(std::string url) override;
    util::result<void> reload() override;
    std::string url() const override;
    void evaluate_script(std::string script, framework::ScriptResultCallback done) override;

    WebKitWebView* native() const { return m_view; }

  private:
    WebKitWebView* m_view;
};

} // namespace lurq::platform
