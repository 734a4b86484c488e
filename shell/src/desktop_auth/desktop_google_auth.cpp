/*
 * Runs desktop sign-ins on worker threads, one pending at a time. login checks the window, the
 * edition and the credentials, claims the pending slot in the AuthState and gives a worker the
 * guard and the callback. The worker runs the loopback flow, shows the main window, frees the slot
 * and then replies. cancel only fires the stored signal, so the outcome still arrives through
 * login's callback. Finished threads are joined by a later login that gets the slot, or by the
 * destructor.
 */
#include "desktop_auth/desktop_google_auth.hpp"

namespace lurq::desktop_auth
{
namespace
{

util::result<std::string> race_sign_in(const AuthState::PendingSignInGuard& guard, const ClientCredentials& credentials,
                                       const SignInOptions& options, const SignInDependencies& dependencies)
{
    // A cancel that came between begin and here wins before anything starts.
    if (guard.receiver().fired())
        return util::make_error("cancelled", "the sign-in was cancelled");
    // The limit counts from here, on the worker, and covers the whole flow. The token points into
    // the guard, which the caller keeps alive.
    const StopToken stop{&guard.receiver(), Clock::now() + options.limits.sign_in};
    auto outcome = run_loopback_sign_in(credentials, options, dependencies, stop);
    // Cancel is tested first at every wake-up; a finished sign-in otherwise wins over the passing limit.
    if (guard.receiver().fired())
        return util::make_error("cancelled", "the sign-in was cancelled");
    return outcome;
}

} // namespace

bool check_sign_in_available(std::string_view window_label, std::string_view bundle_identifier)
{
    return window_label == "main" && bundle_identifier.find("overseas") != std::string_view::npos;
}

DesktopGoogleAuth::DesktopGoogleAuth(DesktopAuthHost host, ClientCredentials credentials, SignInOptions options)
    : m_host(std::move(host)), m_credentials(std::move(credentials)), m_options(std::move(options))
{
}

DesktopGoogleAuth::~DesktopGoogleAuth()
{
    // Cancelling first keeps the joins below from waiting out the full sign-in limit.
    m_state.cancel();
    std::vector<Worker> workers;
    {
        // The list is swapped out under the lock, so the joins run without holding the mutex.
        const std::lock_guard lock(m_workers_mutex);
        workers.swap(m_workers);
    }
    for (auto& worker : workers)
        if (worker.thread.joinable())
            worker.thread.join();
}

bool DesktopGoogleAuth::auth_status(std::string_view window_label) const
{
    return check_sign_in_available(window_label, m_host.bundle_identifier) && credentials_configured(m_credentials);
}

util::result<void> DesktopGoogleAuth::cancel(std::string_view window_label)
{
    if (!check_sign_in_available(window_label, m_host.bundle_identifier))
        return util::make_error("unavailable", "the desktop sign-in is not available here");
    m_state.cancel();
    return util::success();
}

void DesktopGoogleAuth::login(std::string_view window_label, LoginCallback done)
{
    if (!check_sign_in_available(window_label, m_host.bundle_identifier))
        return done(util::make_error("unavailable", "the desktop sign-in is not available here"));
    if (!credentials_configured(m_credentials))
        return done(util::make_error("not_configured", "the desktop sign-in is not configured"));
    auto began = m_state.begin_sign_in();
    if (!began)
        return done(began.error());

    reap_finished_workers();
    auto finished = std::make_shared<std::atomic<bool>>(false);
    // Shared ownership lets the catch block below still reach the guard and the callback after
    // body was moved towards a thread that did not start.
    auto guard = std::make_shared<AuthState::PendingSignInGuard>(std::move(*began));
    auto reply = std::make_shared<LoginCallback>(std::move(done));
    auto body = [this, guard, finished, reply]
    {
        // This error stands if anything below throws; an exception leaving a thread function would
        // end the process.
        util::result<std::string> outcome = util::make_error("unavailable", "the sign-in stopped unexpectedly");
        try
        {
            ClientCredentials credentials{m_credentials.client_id, trimmed_secret(m_credentials.client_secret)};
            outcome = race_sign_in(*guard, credentials, m_options, {m_host.open_url, m_host.proxy_resolver});
        }
        catch (...)
        {
        }
        try
        {
            if (m_host.show_main_after_sign_in)
                m_host.show_main_after_sign_in();
        }
        catch (...)
        {
        }
        // The slot is freed before the reply, so a callback that starts another login does not
        // meet its own "busy".
        guard->release();
        try
        {
            (*reply)(std::move(outcome));
        }
        catch (...)
        {
        }
        // Set last, so a join after seeing it waits only for the thread to exit.
        finished->store(true);
    };

    const std::lock_guard lock(m_workers_mutex);
    try
    {
        m_workers.push_back({std::thread(std::move(body)), finished});
    }
    catch (...)
    {
        // No worker will run body here, so the slot is freed and the caller answered by hand.
        guard->release();
        (*reply)(util::make_error("unavailable", "no worker for the sign-in"));
    }
}

void DesktopGoogleAuth::reap_finished_workers()
{
    const std::lock_guard lock(m_workers_mutex);
    for (auto it = m_workers.begin(); it != m_workers.end();)
    {
        // Workers still running are skipped, so a new login never waits for an older one.
        if (it->finished->load() && it->thread.joinable())
        {
            it->thread.join();
            it = m_workers.erase(it);
        }
        else
            ++it;
    }
}

} // namespace lurq::desktop_auth
