#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "app/options.hpp"
#include "app/router.hpp"
#include "auth/google_idp.hpp"
#include "control/faults.hpp"
#include "db/database.hpp"
#include "http/cors.hpp"
#include "http/request_log.hpp"
#include "ws/hub.hpp"

namespace lurq::devserver::app
{

/// The stand-in's state and its two request entry points. `handle` and `handle_control` are safe from any thread:
/// they serialise on one lock, under which handlers use the database and the rest. Everything marked "under the
/// lock" is for handlers only.
class App
{
  public:
    explicit App(Options options);
    ~App();

    /// Creates the data directory, opens and migrates the database, loads or creates the signing key, seeds a
    /// fresh database and installs every registered area.
    util::result<void> start();

    http::Response handle(const http::Request& request);
    http::Response handle_control(const http::Request& request);

    /// The user number of a valid access token ("unauthenticated" otherwise). Takes the lock.
    util::result<std::string> authenticate(std::string_view token);
    /// The same, under the lock.
    util::result<std::string> authenticate_locked(std::string_view token);

    /// Runs one public route as `user_no` without a token (control samples). Under the lock.
    http::Response dispatch_as(const std::string& user_no, const http::Request& request);

    // Under the lock:
    db::Database& db() { return m_db; }
    const Options& options() const { return m_options; }
    ws::Hub& hub() { return m_hub; }
    control::FaultRules& faults() { return m_faults; }
    const std::string& signing_key() const { return m_signing_key; }
    std::string data_path(const std::string& name) const;
    auth::GoogleIdpConfig google_idp() const;
    void set_google_idp(auth::GoogleIdpConfig config);
    void on_reset(std::function<void(App&)> hook);
    void reset();
    nlohmann::json counters() const;
    void clear_counters();
    std::vector<std::string> api_routes() const { return m_api.describe(); }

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

  private:
    http::Response route(const Router& router, const http::Request& request, bool api);
    http::Response run(const Router::Route& route, Context& context);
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
    Router m_api;
    Router m_control;
    auth::GoogleIdpConfig m_google_override;
    std::vector<std::function<void(App&)>> m_reset_hooks;
    std::map<std::string, int64_t> m_counters;
    std::map<std::string, int64_t> m_token_floor; // user number ("" = everyone) -> last expired serial
    int64_t m_token_serial = 0;
};

} // namespace lurq::devserver::app
