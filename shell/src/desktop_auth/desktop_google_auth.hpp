#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "desktop_auth/auth_state.hpp"
#include "desktop_auth/proxy_resolver.hpp"
#include "desktop_auth/sign_in_flow.hpp"
#include "desktop_auth/sign_in_settings.hpp"
#include "util/result.hpp"

namespace lurq::desktop_auth
{

/// What the shell hands to the desktop sign-in.
struct DesktopAuthHost
{
    /// The application's bundle identifier; the sign-in exists only in the edition whose identifier says "overseas".
    std::string bundle_identifier;
    /// Opens the authorization page in the system browser. Called on a sign-in worker thread.
    UrlOpener open_url;
    /// Posts show_main_window (show, restore, focus) to the event-loop thread. Called on a sign-in worker thread
    /// after every outcome of a started sign-in, never after an immediate rejection; its failures are its own.
    std::function<void()> show_main_after_sign_in;
    /// The system proxy settings and resolver.
    std::shared_ptr<ProxyResolver> proxy_resolver;
};

/// The sign-in may run only from the window "main" of the overseas edition.
bool check_sign_in_available(std::string_view window_label, std::string_view bundle_identifier);

/// The three desktop sign-in commands over one AuthState.
///
/// Threads: auth_status, cancel and login may be called from any thread (the bridge calls them on the event-loop
/// thread) and never block it. A started login runs on a worker thread owned by this object; its completion callback
/// and the host's show_main_after_sign_in run on that worker, show_main_after_sign_in first, then the pending state is
/// cleared, then the callback. Destruction cancels a pending sign-in and joins the workers, so the host's callbacks
/// must not wait for the thread that destroys this object.
class DesktopGoogleAuth
{
  public:
    /// Receives the ID token text, or an error whose code is the rejection code for the page.
    using LoginCallback = std::function<void(util::result<std::string>)>;

    explicit DesktopGoogleAuth(DesktopAuthHost host, ClientCredentials credentials = load_client_credentials(),
                               SignInOptions options = default_sign_in_options());
    ~DesktopGoogleAuth();
    DesktopGoogleAuth(const DesktopGoogleAuth&) = delete;
    DesktopGoogleAuth& operator=(const DesktopGoogleAuth&) = delete;

    /// `desktop_google_auth_status`: the value of `configured` (available here and configured). Never fails.
    bool auth_status(std::string_view window_label) const;

    /// `desktop_google_cancel`: "unavailable" where the sign-in is not available; otherwise cancels a pending sign-in,
    /// if any, and succeeds also while idle.
    util::result<void> cancel(std::string_view window_label);

    /// `desktop_google_login`: "unavailable", "not_configured" and "busy" reach done at once on the calling thread;
    /// otherwise the sign-in runs on a worker (up to the 180-second limit) and done receives the ID token or
    /// "cancelled", "timeout", "unavailable", "listener_failed", "browser_failed", "provider_denied",
    /// "exchange_failed", "configuration_error" or "invalid_token".
    void login(std::string_view window_label, LoginCallback done);

    AuthState& state() { return m_state; }

  private:
    struct Worker
    {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };

    void reap_finished_workers();

    const DesktopAuthHost m_host;
    const ClientCredentials m_credentials;
    const SignInOptions m_options;
    AuthState m_state;
    std::mutex m_workers_mutex;
    std::vector<Worker> m_workers;
};

} // namespace lurq::desktop_auth
