/*
 * Carries a public request from `handle` through host, text and fault checks to `route`, which
 * opens the transaction, and on to `run`, which authenticates and then replays a stored answer or
 * calls the handler. Control requests enter at `handle_control` and join at `route`, without
 * faults, counters, journal or idempotency. Scheduled jobs come in through `run_due_jobs`, which
 * the background thread calls. Requests and jobs alike queue side effects that `commit_effects`
 * hands to the hub and the scheduler. `start` must succeed before anything is served, since it
 * prepares the database, the signing key and the routers.
 */
#include "app/app.hpp"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/areas.hpp"
#include "auth/jwt.hpp"
#include "db/migrations.hpp"
#include "http/common_query.hpp"
#include "http/guards.hpp"
#include "http/text.hpp"
#include "idempotency/store.hpp"
#include "seed/seed.hpp"
#include "util/base64url.hpp"
#include "util/crypto.hpp"

namespace lurq::devserver::app
{
namespace
{

// Wall-clock time, because the values must stay comparable across restarts; request durations use
// the steady clock instead.
int64_t system_now_ms()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string bearer_token(const http::Request& request)
{
    const std::string header = request.header("authorization");
    // "Bearer " is 7 characters, so a header of 7 or fewer carries no token. The empty result
    // makes `authenticate_locked` answer "sign-in required"; "Bearer abc" gives "abc".
    if (header.size() <= 7 || header.compare(0, 7, "Bearer ") != 0)
        return {};
    return header.substr(7);
}

} // namespace

// The other members read `m_options`, not the moved-from parameter, which works because
// `m_options` is declared first. The ports hold the requested values until `set_listening_ports`
// replaces them.
App::App(Options options)
    : m_options(std::move(options)),
      m_clock(system_now_ms),
      m_cors(m_options.allow_origins),
      m_api_port(m_options.port),
      m_control_port(m_options.control_port)
{
}

App::~App()
{
    // The thread uses `this` and must be joined before the members go; destroying a joinable
    // `std::thread` would also terminate the process.
    stop_background();
}

std::string App::data_path(const std::string& name) const
{
    return (std::filesystem::path(m_options.data_dir) / name).string();
}

util::result<void> App::load_signing_key()
{
    const std::string path = data_path("jwt-signing.key");
    std::ifstream in(path);
    if (in)
    {
        std::string text;
        std::getline(in, text);
        auto key = util::base64_decode(text);
        // The check is on decoded bytes, at least 32. A bad file fails the start instead of being
        // replaced, since a new key would invalidate every token signed with the old one.
        if (!key || key->size() < 32)
            return util::make_error("internal", path + " does not hold a valid key");
        ::chmod(path.c_str(), 0600);
        m_signing_key = *key;
        return util::success();
    }
    auto key = util::random_bytes(32);
    if (!key)
        return key.error();
    // `O_EXCL` makes this fail when the file exists but could not be opened for reading above, so
    // an existing key is not overwritten.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0)
        return util::make_error("internal", "cannot create " + path);
    const std::string text = util::base64_encode(*key) + "\n";
    // A short write counts as a failure, so the process never runs on a key that is only partly on
    // disk.
    const bool written = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    ::close(fd);
    if (!written)
        return util::make_error("internal", "cannot write " + path);
    m_signing_key = *key;
    return util::success();
}

util::result<void> App::start()
{
    std::error_code error;
    std::filesystem::create_directories(m_options.data_dir, error);
    if (error)
        return util::make_error("internal", "cannot create " + m_options.data_dir + ": " + error.message());
    ::chmod(m_options.data_dir.c_str(), 0700);
    if (auto key = load_signing_key(); !key)
        return key;
    const std::string db_path = data_path("devserver.sqlite");
    // Creates the database file with owner-only access before SQLite opens it. Without `O_TRUNC`
    // existing data survives, and the mode applies only when the file is new.
    const int fd = ::open(db_path.c_str(), O_WRONLY | O_CREAT, 0600);
    if (fd >= 0)
        ::close(fd);
    if (auto opened = m_db.open(db_path); !opened)
        return opened;
    if (auto migrated = db::migrate(m_db); !migrated)
        return migrated;
    m_log = std::make_unique<http::RequestLog>(data_path("requests.log"), !m_options.quiet);
    // The parsed value is dropped; the call is here so that a read error stops the start.
    // `google_idp` reads the file again later and falls back to an empty configuration on an
    // error.
    if (auto idp = auth::read_idp_file(data_path("google-idp.json")); !idp)
        return idp.error();
    auto areas = registered_areas();
    // Static registrations in different source files run in no fixed order, so a copy is sorted by
    // name to give the same installation order in each build.
    std::sort(areas.begin(), areas.end(), [](const Area& a, const Area& b) { return a.name < b.name; });
    try
    {
        for (const auto& area : areas)
            area.install(*this, m_api, m_control);
    }
    catch (const std::exception& clash)
    {
        return util::make_error("internal", clash.what());
    }
    std::lock_guard lock(m_mutex);
    try
    {
        // An empty `users` table marks a fresh database. Seeding is one transaction, so a failure
        // leaves the table empty and the next start tries again.
        if (m_db.query("SELECT user_no FROM users LIMIT 1").empty())
        {
            db::Transaction transaction(m_db);
            seed::apply(*this);
            transaction.commit();
        }
    }
    catch (const std::exception& failed)
    {
        return util::make_error("internal", std::string("seeding failed: ") + failed.what());
    }
    return util::success();
}

void App::set_listening_ports(uint16_t api, uint16_t control)
{
    m_api_port = api;
    m_control_port = control;
}

size_t App::body_limit(bool control, const std::string& method, const std::string& path) const
{
    // Takes no lock: the routers are filled during `start` and only read here. An unknown path
    // gets the default limit.
    const auto match = (control ? m_control : m_api).match(method, path);
    return match.route ? match.route->body_limit : k_default_body_limit;
}

std::string App::origin_of(const http::Request& request) const
{
    // The caller's host is echoed only after it passes the loopback check for the bound port;
    // other values never reach the returned origin.
    const std::string host = request.header("host");
    if (http::loopback_host(host, m_api_port))
        return "http://" + host;
    return "http://127.0.0.1:" + std::to_string(m_api_port);
}

auth::GoogleIdpConfig App::google_idp() const
{
    auth::GoogleIdpConfig flags;
    flags.issuer = m_options.google_issuer;
    flags.client_id = m_options.google_client_id;
    auto read_file = [](const std::string& path)
    {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    if (!m_options.google_hs256_key_file.empty())
        flags.hs256_key = read_file(m_options.google_hs256_key_file);
    if (!m_options.google_rs256_public_key_file.empty())
        flags.rs256_public_key_pem = read_file(m_options.google_rs256_public_key_file);
    // The file is read on every use so a provider started later can write it while the server runs.
    auto file = auth::read_idp_file(data_path("google-idp.json"));
    // The layers are merged in a fixed order: the file, then the command options, then the value
    // from `set_google_idp`. Keep that order when adding a source.
    auth::GoogleIdpConfig config = file ? *file : auth::GoogleIdpConfig{};
    config = auth::merge(config, flags);
    return auth::merge(config, m_google_override);
}

void App::set_google_idp(auth::GoogleIdpConfig config)
{
    m_google_override = std::move(config);
}

void App::on_reset(std::function<void(App&)> hook)
{
    m_reset_hooks.push_back(std::move(hook));
}

void App::reset()
{
    // Data is cleared and seeded before the in-memory state is emptied, and the hooks run last so
    // they see the finished reset. The signing key, the Google override and `m_token_serial` are
    // not touched here, so serials keep growing across a reset.
    seed::clear(*this);
    seed::apply(*this);
    m_hub.reset();
    m_faults.clear();
    m_counters.clear();
    m_token_floor.clear();
    m_scheduler.clear();
    m_journal.clear();
    for (auto& hook : m_reset_hooks)
        hook(*this);
}

nlohmann::json App::counters() const
{
    // Starts as an explicit object so that no counters give {} rather than null.
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [key, count] : m_counters)
        out[key] = count;
    return out;
}

void App::clear_counters()
{
    m_counters.clear();
}

// Call only after the commit, with the lock held. Pushes go out before jobs are added, and a
// negative delay counts as 0, so such a job is due at once. The jobs are moved out, which leaves
// the list unusable until it is cleared at the end.
void App::commit_effects(Effects& effects)
{
    for (auto& push : effects.pushes())
        m_hub.push_many(push.user_nos, push.event, push.data, now_ms());
    for (auto& job : effects.jobs())
        m_scheduler.add(now_ms() + std::max<int64_t>(0, job.delay_ms), std::move(job.job));
    effects.clear();
}

int64_t App::next_token_serial()
{
    // Using the clock times 1000 keeps new serials above those of earlier runs, as the counter
    // itself starts at 0. Two calls at 5,000 ms give 5,000,000 and 5,000,001, and if the clock
    // steps back the counter still rises by one.
    m_token_serial = std::max(m_token_serial + 1, now_ms() * 1000);
    return m_token_serial;
}

void App::expire_access_tokens(const std::string& user_no)
{
    // The floor takes a fresh serial, so tokens issued earlier fall at or below it while the next
    // one issued lies above.
    m_token_floor[user_no] = next_token_serial();
}

util::result<std::string> App::authenticate(std::string_view token)
{
    // `m_mutex` is not recursive, so code already holding it must call `authenticate_locked`
    // directly.
    std::lock_guard lock(m_mutex);
    try
    {
        return authenticate_locked(token);
    }
    catch (const std::exception& error)
    {
        return util::make_error("internal", error.what());
    }
}

util::result<std::string> App::authenticate_locked(std::string_view token)
{
    if (token.empty())
        return util::make_error("unauthenticated", "sign-in required");
    // Signature and expiry come first; the claims are used for the lookups below only once they
    // are verified.
    auto claims = auth::verify_access_token(token, m_signing_key, now_s());
    if (!claims)
        return claims.error();
    // The empty scope is the floor for everyone, the second is the user's own. The bound is
    // inclusive: with a floor of 5,000,001 that serial is refused and 5,000,002 passes.
    for (const std::string& scope : {std::string(), claims->sub})
    {
        auto floor = m_token_floor.find(scope);
        if (floor != m_token_floor.end() && claims->serial <= floor->second)
            return util::make_error("unauthenticated", "token has expired");
    }
    // Matching both session and user rejects a token whose pair has no row. Reading the row on
    // each call makes a revoked session or deactivated user take effect before the token expires.
    auto session =
        m_db.query_one("SELECT s.revoked_at, u.deactivated_at FROM sessions s JOIN users u ON u.user_no = s.user_no "
                       "WHERE s.sid = ? AND s.user_no = ?",
                       claims->sid, claims->sub);
    if (!session || !(*session)["revoked_at"].is_null() || !(*session)["deactivated_at"].is_null())
        return util::make_error("unauthenticated", "session has ended");
    return claims->sub;
}

// Runs inside the transaction opened by `route`, so the handler's writes and the idempotency
// record commit or roll back together.
http::Response App::run(const Router::Route& route, Context& context, bool api)
{
    const http::Request& request = context.request;
    if (route.access == Access::user)
    {
        auto user = authenticate_locked(bearer_token(request));
        if (!user)
            return http::fail(user.error());
        context.user_no = *user;
    }
    const std::string key = request.header("idempotency-key");
    // Replay needs a public non-GET request with a key and a signed-in user, because records are
    // stored per user. Routes that do not require a user leave `user_no` empty and go straight to
    // the handler.
    if (!api || key.empty() || context.user_no.empty() || request.method == "GET")
        return route.handler(context);
    const std::string fingerprint = idempotency::fingerprint(request);
    auto stored = idempotency::find(m_db, context.user_no, key, fingerprint);
    if (!stored)
        return http::fail(stored.error());
    // The outer result reports a lookup error and the inner optional a stored answer. A replay
    // skips the handler, so it queues no pushes or jobs a second time.
    if (*stored)
        return **stored;
    http::Response response = route.handler(context);
    // A 4xx answer is stored and repeated, except 401, so a retry after signing in runs the
    // handler. A 5xx is left out because its transaction rolls back.
    if (response.status < 500 && response.status != 401)
        idempotency::save(m_db, context.user_no, key, fingerprint, response, now_ms());
    return response;
}

namespace
{

/// Decoded path parameters; "+" stays a plus, and a value that is not UTF-8 text is refused.
util::result<std::map<std::string, std::string>> decode_params(const std::map<std::string, std::string>& raw)
{
    std::map<std::string, std::string> out;
    for (const auto& [name, value] : raw)
    {
        auto decoded = http::percent_decode(value);
        if (!decoded || !http::valid_utf8(*decoded))
            return util::make_error("invalid_argument", "path parameter " + name + " is not valid text");
        out[name] = std::move(*decoded);
    }
    return out;
}

} // namespace

http::Response App::route(const Router::Match& match, const http::Request& request, bool api)
{
    // The common query check applies only to public paths under "/api/" in strict mode, and it
    // precedes routing, so even an unknown path there can fail on its query.
    if (api && m_options.strict && request.path.rfind("/api/", 0) == 0)
    {
        if (auto checked = http::check_common_query(request); !checked)
            return http::fail(checked.error());
    }
    // A path that exists under another method gets 405, any other 404.
    if (!match.route)
        return match.path_known ? http::fail(405, "method not allowed") : http::fail(404, "no such path");
    auto params = decode_params(match.raw_params);
    if (!params)
        return http::fail(params.error());
    // Declared outside the `try` so that the queue outlives the transaction.
    Effects effects;
    Context context{*this, request, {}, std::move(*params), match.route->pattern, effects};
    http::Response response;
    bool committed = false;
    try
    {
        db::Transaction transaction(m_db);
        response = run(*match.route, context, api);
        // Answers below 500 commit, including 4xx, which lets a refusal keep its idempotency
        // record. A 5xx leaves the block uncommitted and the transaction's destructor rolls it
        // back.
        if (response.status < 500)
        {
            transaction.commit();
            committed = true;
        }
    }
    catch (const nlohmann::json::type_error& error)
    {
        // Control handlers read their bodies; a field of the wrong type is the caller's mistake.
        response = api ? http::fail(500, std::string("internal error: ") + error.what())
                       : http::fail(400, std::string("a field has the wrong type: ") + error.what());
    }
    catch (const std::exception& error)
    {
        response = http::fail(500, std::string("internal error: ") + error.what());
    }
    // Runs after the transaction object is gone but still under the caller's lock, so no other
    // request comes between the commit and its pushes.
    if (committed)
        commit_effects(effects);
    return response;
}

// Calls the handler directly, without `run`, so access checks and idempotency do not apply.
// Exceptions from the handler reach the caller.
http::Response App::dispatch_as(const std::string& user_no, const http::Request& request, bool roll_back)
{
    const auto match = m_api.match(request.method, request.path);
    if (!match.route)
        return http::fail(404, "no such path");
    auto params = decode_params(match.raw_params);
    if (!params)
        return http::fail(params.error());
    Effects dropped;
    Context context{*this, request, user_no, std::move(*params), match.route->pattern, dropped};
    // Declared after the context, so it is destroyed first: the rollback happens on return, once
    // the answer has been built from the uncommitted rows.
    std::optional<db::RollbackScope> scope;
    if (roll_back)
        scope.emplace(m_db);
    return match.route->handler(context);
}

http::Response App::handle_public_locked(const http::Request& request, std::string& pattern)
{
    // Refusals here and just below return before the counters, faults and journal, so they leave
    // no trace in them.
    if (!http::loopback_host(request.header("host"), m_api_port))
        return http::fail(403, "this server answers only 127.0.0.1 and localhost");
    if (!http::texts_valid(request))
        return http::fail(400, "the path or query is not valid UTF-8 text");
    if (request.method == "OPTIONS")
    {
        // A preflight's own method is OPTIONS; the route is looked up with the method the browser
        // intends to send. It is answered without running the route or taking a fault.
        const auto match = m_api.match(request.header("access-control-request-method"), request.path);
        pattern = match.route ? match.route->pattern : request.path;
        m_counters["OPTIONS " + pattern] += 1;
        return m_cors.preflight(request);
    }
    const auto match = m_api.match(request.method, request.path);
    // Unknown paths share one key, so a scan of random paths cannot grow the table.
    pattern = match.route ? match.route->pattern : "(unmatched)";
    // A deferred request passes here twice. The second pass has `resumed` set and skips the
    // counter and the fault rules, so it is counted once and not deferred again.
    if (!request.resumed)
        m_counters[request.method + " " + pattern] += 1;
    auto fault = request.resumed ? std::nullopt : m_faults.take(request.method, request.path, pattern);
    http::Response response;
    if (fault && fault->delay_before_ms > 0)
    {
        // Only `defer_ms` is filled in: the route has not run and nothing is journalled until the
        // request is resumed.
        response.defer_ms = unsigned(fault->delay_before_ms);
        return response;
    }
    if (fault && (fault->status != 0 || fault->code))
    {
        // The status stands in for a missing code: status 503 alone gives code 503 and status 503.
        // With code 1234 and status 0, the envelope's own status is kept.
        const int code = fault->code ? *fault->code : int(fault->status);
        response =
            http::envelope(code, nullptr, fault->message.empty() ? "injected fault" : fault->message, fault->extra);
        if (fault->status != 0)
            response.status = fault->status;
    }
    else
        response = route(match, request, true);
    if (fault)
    {
        // These apply to real answers too: with only `drop` or `delay_ms` set, the route runs and
        // commits, and then its answer is lost or late.
        response.delay_ms = unsigned(fault->delay_ms);
        response.drop = fault->drop;
    }
    m_cors.decorate(request, response);
    // A dropped answer is recorded with status 0, since the client receives none.
    m_journal.add(request, pattern, response.drop ? 0 : response.status, response.code, now_ms());
    return response;
}

http::Response App::handle(const http::Request& request)
{
    // Taken before the lock, so the logged duration includes the time spent waiting for other
    // requests.
    const auto started = std::chrono::steady_clock::now();
    http::Response response;
    std::string pattern;
    {
        std::lock_guard lock(m_mutex);
        response = handle_public_locked(request, pattern);
    }
    // The lock is already released here, and a deferred request is not logged until its resumed
    // pass.
    if (response.defer_ms > 0)
        return response;
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    // `delay_ms` is added because that wait has not happened yet: 12 ms of work with a 300 ms
    // delay logs 312.
    if (m_log)
        m_log->write(request.method, request.path, response.drop ? 0 : response.status, response.code,
                     elapsed.count() + response.delay_ms);
    return response;
}

void App::log_request(std::string_view method, std::string_view path, unsigned status, int code, int64_t duration_ms)
{
    if (m_log)
        m_log->write(method, path, status, code, duration_ms);
}

void App::log_note(std::string_view text)
{
    if (m_log)
        m_log->note(text);
}

http::Response App::handle_control(const http::Request& request)
{
    std::lock_guard lock(m_mutex);
    if (auto refusal = http::control_refusal(request, m_control_port))
        return http::fail(*refusal);
    if (!http::texts_valid(request))
        return http::fail(400, "the path or query is not valid UTF-8 text");
    return route(m_control.match(request.method, request.path), request, false);
}

// The caller holds the lock. Exceptions end here, so one failing job neither stops the rest of the
// batch nor sends what it queued.
void App::run_job(const Job& job)
{
    Effects effects;
    bool committed = false;
    try
    {
        db::Transaction transaction(m_db);
        job(*this, effects);
        transaction.commit();
        committed = true;
    }
    catch (const std::exception& error)
    {
        log_note(std::string("a scheduled job failed and was rolled back: ") + error.what());
    }
    if (committed)
        commit_effects(effects);
}

void App::run_due_jobs()
{
    std::lock_guard lock(m_mutex);
    // Jobs a job schedules with no delay are due at once and run in the same pass.
    for (auto due = m_scheduler.take_due(now_ms()); !due.empty(); due = m_scheduler.take_due(now_ms()))
    {
        for (const auto& job : due)
            run_job(job);
    }
}

void App::start_background()
{
    // A second call while the thread exists does nothing; assigning over a joinable thread would
    // terminate the process.
    if (m_background.joinable())
        return;
    m_background = std::thread(
        [this]
        {
            for (;;)
            {
                const auto next = m_scheduler.next_due();
                const int64_t now = now_ms();
                // Due jobs are run and the schedule is read again before any wait, so the wait
                // below is always positive.
                if (next && *next <= now)
                {
                    run_due_jobs();
                    continue;
                }
                // The wait is capped at 60 seconds, after which the clock is read again: a job due
                // in 5,000 ms waits 5,000, one due in 200,000 ms waits 60,000 at a time.
                const int64_t wait_ms = next ? std::min<int64_t>(*next - now, 60'000) : 60'000;
                if (!m_scheduler.wait(std::chrono::milliseconds(wait_ms)))
                    return;
            }
        });
}

void App::stop_background()
{
    // Stopping the scheduler comes first, as a false result from its `wait` is what ends the
    // thread. Do not call this with the lock held: the thread may be waiting for it in
    // `run_due_jobs`, and the join would never return.
    m_scheduler.stop();
    if (m_background.joinable())
        m_background.join();
}

} // namespace lurq::devserver::app
