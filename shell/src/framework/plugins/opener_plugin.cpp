/*
 * Hands external addresses to a launcher instead of loading them in the web view. They arrive by
 * two routes: the injected script turns certain link clicks into the "opener:open_url" operation,
 * and the navigation policy acts on what decide_navigation sorts as external. Both routes apply
 * is_clean_url and hold the launcher weakly. The operation reports a failure to the page, while
 * the policy logs a failed launch and denies the navigation in either case.
 */
#include "framework/plugins/opener_plugin.hpp"

#include <algorithm>

#include "framework/bridge_args.hpp"
#include "framework/bridge_script.hpp"
#include "framework/logging.hpp"
#include "framework/page_scheme.hpp"

namespace lurq::framework::plugins
{
namespace
{

constexpr std::size_t max_url_length = 8192;
constexpr std::string_view notification_settings_url = "ms-settings:notifications";

bool starts_with(std::string_view text, std::string_view prefix)
{
    // substr clamps the length, so a text shorter than the prefix simply compares unequal.
    return text.substr(0, prefix.size()) == prefix;
}

bool is_same_origin(std::string_view url, std::string_view origin)
{
    return url == origin || (starts_with(url, origin) && url.size() > origin.size() &&
                             (url[origin.size()] == '/' || url[origin.size()] == '?' || url[origin.size()] == '#'));
}

// Control characters and spaces never belong in an address handed to the system.
bool is_clean_url(std::string_view url)
{
    return !url.empty() && url.size() <= max_url_length &&
           std::none_of(url.begin(), url.end(),
                        [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f; });
}

} // namespace

bool is_external_scheme(std::string_view url)
{
    return starts_with(url, "http://") || starts_with(url, "https://") || starts_with(url, "mailto:") ||
           starts_with(url, "tel:");
}

NavigationOutcome decide_navigation(const NavigationRequest& request, std::string_view page_origin)
{
    // At the other stages nothing is sent outside: an external address is refused there even with
    // a user gesture.
    if (request.stage != NavigationStage::Action)
    {
        return is_same_origin(request.url, page_origin) ? NavigationOutcome::Load : NavigationOutcome::Refuse;
    }
    // A same-origin request for a new window falls through, and with the lurq-app origin it ends
    // in Refuse, since that scheme is not an external one.
    if (!request.new_window && (is_same_origin(request.url, page_origin) || request.url == "about:srcdoc"))
    {
        return NavigationOutcome::Load;
    }
    if (is_external_scheme(request.url) && request.user_gesture && !request.form_submission)
    {
        return NavigationOutcome::OpenExternally;
    }
    return NavigationOutcome::Refuse;
}

std::string link_interception_script()
{
    return std::string(R"JS((() => {
  if (window.top !== window) return;
  const bridge = window[)JS") +
           "'" + std::string(bridge_global_name) + "'" + R"JS(];
  if (!bridge) return;
  const external = /^(https?:|mailto:|tel:)/i;
  document.addEventListener(
    'click',
    (event) => {
      if (event.defaultPrevented) return;
      const start = event.target instanceof Element ? event.target : null;
      const link = start && start.closest('a[href]');
      if (!link || !external.test(link.href)) return;
      const blank = event.button === 0 && (link.getAttribute('target') || '').toLowerCase() === '_blank';
      if (!blank && !event.ctrlKey && !event.shiftKey) return;
      event.preventDefault();
      bridge.invoke('opener:open_url', { url: link.href }).catch(() => {});
    },
    true,
  );
})();
)JS";
}

OpenerPlugin::OpenerPlugin(std::shared_ptr<Bridge> bridge, std::shared_ptr<UrlLauncher> launcher)
    : m_launcher(std::move(launcher))
{
    std::weak_ptr<UrlLauncher> weak = m_launcher;
    bridge->add_operation(
        "opener:open_url",
        [weak](const nlohmann::json& args, const CallContext&, InvokeResolver reply)
        {
            auto url = arg_string(args, "url", "opener:open_url");
            if (!url)
            {
                return reply(url.error());
            }
            // The permission scope's patterns accept any characters after the scheme, so the
            // length and character limits have to be applied here.
            if (!is_clean_url(*url))
            {
                return reply(util::make_error("invalid_argument", "url has control characters or is too long"));
            }
            // This address is within the permission scope, so it does reach the handler; answering
            // here gives the page "unsupported" instead of passing it to the launcher.
            if (*url == notification_settings_url)
            {
                app_log()->info("no notification settings to open on this desktop");
                return reply(util::make_error("unsupported", "this desktop has no notification settings address"));
            }
            auto launcher = weak.lock();
            if (!launcher)
            {
                return reply(util::make_error("unavailable"));
            }
            auto opened = launcher->open_url(*url);
            if (!opened)
            {
                return reply(opened.error());
            }
            reply(nlohmann::json(nullptr));
        });
}

void OpenerPlugin::configure_web_view(const WindowConfig&, WebViewSetup& setup)
{
    setup.scripts.push_back(UserScript{link_interception_script(), UserScript::InjectAt::DocumentStart, false});
    // As with the operation, the policy must not keep the launcher alive through the web view that
    // stores it.
    std::weak_ptr<UrlLauncher> weak = m_launcher;
    setup.navigation_policies.push_back(
        [weak](std::string_view, const NavigationRequest& request)
        {
            switch (decide_navigation(request, page_origin))
            {
            case NavigationOutcome::Load:
                return NavigationDecision::Allow;
            case NavigationOutcome::OpenExternally:
                if (auto launcher = weak.lock(); launcher && is_clean_url(request.url))
                {
                    if (auto opened = launcher->open_url(request.url); !opened)
                    {
                        app_log()->warn("opening a link in the system browser failed: {}", opened.error().message);
                    }
                }
                // Denied even after a successful launch, because allowing it would also load the
                // address in this view in place of the page.
                return NavigationDecision::Deny;
            case NavigationOutcome::Refuse:
                app_log()->info("refused a navigation to {}", url_for_log(request.url));
                break;
            }
            return NavigationDecision::Deny;
        });
}

} // namespace lurq::framework::plugins
