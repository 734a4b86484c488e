#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "desktop_auth/desktop_google_auth.hpp"
#include "framework/app.hpp"
#include "framework/plugins/opener_plugin.hpp"
#include "framework/runtime.hpp"

namespace lurq::lib
{

/// The running application as the sign-in workers may reach it: set once the windows exist and cleared before
/// the application goes away. Safe from any thread; read only inside tasks on the event-loop thread.
struct AppLink
{
    std::atomic<framework::App*> app{nullptr};
};

/// What the desktop sign-in gets from this shell: the edition's identifier, the system browser (`launcher`, used on
/// the event-loop thread; the fetching double in a test build run with LURQ_TEST_BROWSER=fetch), the main window
/// brought forward through the event loop after every started sign-in, and the system proxy. `runtime` and `link`
/// must outlive the sign-in; a missing launcher makes every sign-in end with "browser_failed".
desktop_auth::DesktopAuthHost make_desktop_auth_host(std::string bundle_identifier, framework::Runtime& runtime,
                                                     std::shared_ptr<AppLink> link,
                                                     std::shared_ptr<framework::plugins::UrlLauncher> launcher,
                                                     std::shared_ptr<desktop_auth::ProxyResolver> proxy_resolver);

} // namespace lurq::lib
