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

/// Decides one navigation request; `page_origin` is "scheme://host" of the asset pages. Every frame, top or
/// sub, stays on our origin: anything else is refused before a request leaves, except "about:srcdoc" (a frame
/// written by our own page). http, https, mailto and tel go to the system opener instead, but only when the
/// person started the navigation and it sends no form. The top frame's response and commit are checked again,
/// so a top-level "about:" page that no action stage can tell from a frame's is caught there.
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
