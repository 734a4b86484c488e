#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/effects.hpp"
#include "app/journal.hpp"
#include "app/options.hpp"
#include "app/router.hpp"
#include "app/scheduler.hpp"
#include "auth/google_idp.hpp"
#include "control/faults.hpp"
#include "db/database.hpp"
#include "http/cors.hpp"
#include "http/request_log.hpp"
#include "ws/hub.hpp"

namespace lurq::devserver::app
{

/// The stand-in's state and its two request entry points. `handle` and `handle_control` are safe from any thread:
/// they serialise on one lock, under which handlers use the database and the rest. Each request runs in one
/// transaction (with its idempotency record); its realtime pushes and scheduled jobs follow the commit and are
/// dropped on a rollback (an exception or a 5xx answer). Everything marked "under the lock" is for handlers only.
class App
{
  public:
    explicit App(Options options);
    ~App();

    /// Creates the data directory, opens and migrates the database, loads or creates the signing key, installs
    /// every registered area (a route clash fails here) and seeds a fresh database.
    util::result<void> start();

    http::Response handle(const http::Request& request);
    http::Response handle_control(const http::Request& request);

    /// The body size a route accepts ("413" above it), for the session to set before it reads the body. Safe
    /// from any thread once started.
    size_t body_limit(bool control, const std::string& method, const std::string& path) const;

    /// The ports the listeners really bound (port 0 picks one); `Host` must name them. Call before serving.
    void set_listening_ports(uint16_t api, uint16_t control);
    uint16_t api_port() const { return m_api_port; }
    uint16_t control_port() const { return m_control_port; }

    /// The user number of a valid access token ("unauthenticated" otherwise). Takes the lock.
    util::result<std::string> authenticate(std::string_view token);
    /// The same, under the lock.
    util::result<std::string> authenticate_locked(std::string_view token);

    /// Runs one public route as `user_no` without a token (control samples). With `roll_back` it runs inside a
    /// savepoint that is rolled back, so a write route shows its answer and leaves nothing; its pushes and jobs are
    /// dropped either way. Under the lock, inside a transaction.
    http::Response dispatch_as(const std::string& user_no, const http::Request& request, bool roll_back = true);

    /// Runs the scheduled jobs that are due on the App's clock, each in its own transaction. Takes the lock.
    void run_due_jobs();
    /// A thread that runs jobs when they fall due (the server; tests move their clock and call run_due_jobs).
    void start_background();
    void stop_background();

    // Under the lock:
    db::Database& db() { return m_db; }
    const Options& options() const { return m_options; }
    ws::Hub& hub() { return m_hub; }
    control::FaultRules& faults() { return m_faults; }
    Journal& journal() { return m_journal; }
    Scheduler& scheduler() { return m_scheduler; }
    const std::string& signing_key() const { return m_signing_key; }
    std::string data_path(const std::string& name) const;
    /// "http://" and the loopback host the request named; the public port on 127.0.0.1 without one.
    std::string origin_of(const http::Request& request) const;
    auth::GoogleIdpConfig google_idp() const;
    void set_google_idp(auth::GoogleIdpConfig config);
    void on_reset(std::function<void(App&)> hook);
    void reset();
    nlohmann::json counters() const;
    void clear_counters();
    std::vector<std::string> api_routes() const { return m_api.describe(); }
    /// Sends the pushes and schedules the jobs of a committed transaction.
    void commit_effects(Effects& effects);

    /// A serial that grows with every access token issued; "expire tokens" moves a per-user floor past it.
    int64_t next_token_serial();
    void expire_access_tokens(const std::string& user_no);

    /// Milliseconds since the epoch; tests replace the clock. Safe from any thread once set.
    int64_t now_ms() const { return m_clock(); }
    int64_t now_s() const { return m_clock() / 1000; }
    void set_clock(std::function<int64_t()> clock) { m_clock = std::move(clock); }

    std::mutex& mutex() { return m_mutex; }

    /// One request line for answers written outside `handle` (socket upgrades). Safe from any thread.
    void log_request(std::string_view method, std::string_view path, unsigned status, int code, int64_t duration_ms);
    /// One line about the server itself (a socket closed for not reading, a failed job). Safe from any thread.
    void log_note(std::string_view text);

  private:
    http::Response handle_public_locked(const http::Request& request, std::string& pattern);
    http::Response route(const Router::Match& match, const http::Request& request, bool api);
    http::Response run(const Router::Route& route, Context& context, bool api);
    void run_job(const Job& job);
    util::result<void> load_signing_key();

    Options m_options;
    std::mutex m_mutex;
    db::Database m_db;
    std::string m_signing_key;
    std::function<int64_t()> m_clock;
    http::CorsPolicy m_cors;
    std::unique_ptr<http::RequestLog> m_log;
    ws::Hub m_hub;
    control::FaultRules m_faults;
    Journal m_journal;
    Scheduler m_scheduler;
    std::thread m_background;
    Router m_api;
    Router m_control;
    std::atomic<uint16_t> m_api_port;
    std::atomic<uint16_t> m_control_port;
    auth::GoogleIdpConfig m_google_override;
    std::vector<std::function<void(App&)>> m_reset_hooks;
    std::map<std::string, int64_t> m_counters;
    std::map<std::string, int64_t> m_token_floor; // user number ("" = everyone) -> last expired serial
    int64_t m_token_serial = 0;
};

} // namespace lurq::devserver::app
