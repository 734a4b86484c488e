#include "lib/sign_in_host.hpp"

#include <chrono>
#include <future>

#include "desktop_auth/test_browser_opener.hpp"
#include "lib/window_policy.hpp"

namespace lurq::lib
{
namespace
{

// The launcher answers within moments while the loop runs; a loop that has stopped must not hold a sign-in
// worker (and so the shutdown that joins it) for longer than this.
constexpr std::chrono::seconds k_open_wait{5};

/// Opens the page on the event-loop thread, where the launcher lives, and waits there for its answer.
desktop_auth::UrlOpener make_system_opener(framework::Runtime& runtime,
                                           std::shared_ptr<framework::plugins::UrlLauncher> launcher)
{
    return [&runtime, launcher = std::move(launcher)](const std::string& url)
    {
        if (!launcher)
        {
            return false;
        }
        auto opened = std::make_shared<std::promise<bool>>();
        auto answer = opened->get_future();
        runtime.dispatch([url, opened, launcher] { opened->set_value(launcher->open_url(url).ok()); });
        return answer.wait_for(k_open_wait) == std::future_status::ready && answer.get();
    };
}

} // namespace

desktop_auth::DesktopAuthHost make_desktop_auth_host(std::string bundle_identifier, framework::Runtime& runtime,
                                                     std::shared_ptr<AppLink> link,
                                                     std::shared_ptr<framework::plugins::UrlLauncher> launcher,
                                                     std::shared_ptr<desktop_auth::ProxyResolver> proxy_resolver)
{
    desktop_auth::DesktopAuthHost host;
    host.bundle_identifier = std::move(bundle_identifier);
    host.open_url = desktop_auth::select_url_opener(make_system_opener(runtime, std::move(launcher)));
    host.show_main_after_sign_in = [&runtime, link = std::move(link)]
    {
        runtime.dispatch(
            [link]
            {
                if (framework::App* app = link->app.load())
                {
                    show_main_window(*app);
                }
            });
    };
    host.proxy_resolver = std::move(proxy_resolver);
    return host;
}

} // namespace lurq::lib
