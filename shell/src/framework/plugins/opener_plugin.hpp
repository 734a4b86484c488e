#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "framework/bridge.hpp"
#include "framework/plugin.hpp"
#include "framework/web_view.hpp"
#include "util/result.hpp"

namespace lurq::framework::plugins
{

/// The system's handler for addresses (the browser for http and https). Main thread only.
class UrlLauncher
{
  public:
    virtual ~UrlLauncher() = default;
    /// Errors: "open_failed" with the system's message.
    virtual util::result<void> open_url(const std::string& url) = 0;
};

/// Schemes handed to the system instead of loaded in a shell web view.
bool is_external_scheme(std::string_view url);

/// What a shell web view does with a navigation: stay on our pages, hand http, https, mailto and tel to the
/// system browser, refuse anything else.
enum class NavigationOutcome : std::uint8_t
{
    Load,
    OpenExternally,
    Refuse,
};

/// Decides one navigation request; `page_origin` is "scheme://host" of the asset pages. Frame loads of other
/// origins inside our pages are loaded (they never get the bridge); the last word on top-level pages is
/// said when their response arrives (`main_frame_response`).
NavigationOutcome decide_navigation(const NavigationRequest& request, std::string_view page_origin);

/// The script that turns a primary click on a target="_blank" link, or any click with Ctrl or Shift held, on
/// an http, https, mailto or tel link into a system-browser open.
std::string link_interception_script();

/// The URL opener facility: the operation "opener:open_url" {url}, link interception on every page, and
/// the navigation policy above. The other system's notification-settings address has no target here: it is
/// answered "unsupported" and logged.
class OpenerPlugin : public Plugin
{
  public:
    OpenerPlugin(std::shared_ptr<Bridge> bridge, std::shared_ptr<UrlLauncher> launcher);

    std::string_view name() const override { return "opener"; }
    void configure_web_view(const WindowConfig& window, WebViewSetup& setup) override;

  private:
    std::shared_ptr<UrlLauncher> m_launcher;
};

} // namespace lurq::framework::plugins
