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
#include "idempotency/store.hpp"
#include "seed/seed.hpp"
#include "util/base64url.hpp"
#include "util/crypto.hpp"

namespace lurq::devserver::app
{
namespace
{

int64_t system_now_ms()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string bearer_token(const http::Request& request)
{
    const std::string header = request.header("authorization");
    if (header.size() <= 7 || header.compare(0, 7, "Bearer ") != 0)
        return {};
    return header.substr(7);
}

} // namespace

App::App(Options options) : m_options(std::move(options)), m_clock(system_now_ms), m_cors(m_options.allow_origins) {}

App::~App() = default;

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
        if (!key || key->size() < 32)
            return util::make_error("internal", path + " does not hold a valid key");
        ::chmod(path.c_str(), 0600);
        m_signing_key = *key;
        return util::success();
    }
    auto key = util::random_bytes(32);
    if (!key)
        return key.error();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0)
        return util::make_error("internal", "cannot create " + path);
    const std::string text = util::base64_encode(*key) + "\n";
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
    const int fd = ::open(db_path.c_str(), O_WRONLY | O_CREAT, 0600);
    if (fd >= 0)
        ::close(fd);
    if (auto opened = m_db.open(db_path); !opened)
        return opened;
    if (auto migrated = db::migrate(m_db); !migrated)
        return migrated;
    m_log = std::make_unique<http::RequestLog>(data_path("requests.log"), !m_options.quiet);
    if (auto idp = auth::read_idp_file(data_path("google-idp.json")); !idp)
        return idp.error();
    auto areas = registered_areas();
    std::sort(areas.begin(), areas.end(), [](const Area& a, const Area& b) { return a.name < b.name; });
    for (const auto& area : areas)
        area.install(*this, m_api, m_control);
    std::lock_guard lock(m_mutex);
    if (m_db.query("SELECT user_no FROM users LIMIT 1").empty())
        seed::apply(*this);
    return util::success();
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
    seed::clear(*this);
    seed::apply(*this);
    m_hub.reset();
    m_faults.clear();
    m_counters.clear();
    m_token_floor.clear();
    for (auto& hook : m_reset_hooks)
        hook(*this);
}

nlohmann::json App::counters() const
{
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [key, count] : m_counters)
        out[key] = count;
    return out;
}

void App::clear_counters()
{
    m_counters.clear();
}

int64_t App::next_token_serial()
{
    m_token_serial = std::max(m_token_serial + 1, now_ms() * 1000);
    return m_token_serial;
}

void App::expire_access_tokens(const std::string& user_no)
{
    m_token_floor[user_no] = next_token_serial();
}

util::result<std::string> App::authenticate(std::string_view token)
{
    std::lock_guard lock(m_mutex);
    return authenticate_locked(token);
}

util::result<std::string> App::authenticate_locked(std::string_view token)
{
    if (token.empty())
        return util::make_error("unauthenticated", "sign-in required");
    auto claims = auth::verify_access_token(token, m_signing_key, now_s());
    if (!claims)
        return claims.error();
    for (const std::string& scope : {std::string(), claims->sub})
    {
        auto floor = m_token_floor.find(scope);
        if (floor != m_token_floor.end() && claims->serial <= floor->second)
            return util::make_error("unauthenticated", "token has expired");
    }
    auto session =
        m_db.query_one("SELECT s.revoked_at, u.deactivated_at FROM sessions s JOIN users u ON u.user_no = s.user_no "
                       "WHERE s.sid = ? AND s.user_no = ?",
                       claims->sid, claims->sub);
    if (!session || !(*session)["revoked_at"].is_null() || !(*session)["deactivated_at"].is_null())
        return util::make_error("unauthenticated", "session has ended");
    return claims->sub;
}

http::Response App::run(const Router::Route& route, Context& context)
{
    try
    {
        return route.handler(context);
    }
    catch (const std::exception& error)
    {
        return http::fail(500, std::string("internal error: ") + error.what());
    }
}

http::Response App::route(const Router& router, const http::Request& request, bool api)
{
    if (api && m_options.strict && request.path.rfind("/api/", 0) == 0)
    {
        if (auto checked = http::check_common_query(request); !checked)
            return http::fail(checked.error());
    }
    std::map<std::string, std::string> params;
    bool path_known = false;
    const auto* found = router.match(request.method, request.path, params, path_known);
    if (!found)
        return path_known ? http::fail(405, "method not allowed") : http::fail(404, "no such path");
    Context context{*this, request, {}, std::move(params)};
    if (found->access == Access::user)
    {
        auto user = authenticate_locked(bearer_token(request));
        if (!user)
            return http::fail(user.error());
        context.user_no = *user;
    }
    const std::string key = request.header("idempotency-key");
    if (!api || key.empty() || context.user_no.empty() || request.method == "GET")
        return run(*found, context);
    const std::string fingerprint = idempotency::fingerprint(request);
    auto stored = idempotency::find(m_db, context.user_no, key, fingerprint);
    if (!stored)
        return http::fail(stored.error());
    if (*stored)
        return **stored;
    http::Response response = run(*found, context);
    if (response.status < 500 && response.status != 401)
        idempotency::save(m_db, context.user_no, key, fingerprint, response, now_ms());
    return response;
}

http::Response App::dispatch_as(const std::string& user_no, const http::Request& request)
{
    std::map<std::string, std::string> params;
    bool path_known = false;
    const auto* found = m_api.match(request.method, request.path, params, path_known);
    if (!found)
        return http::fail(404, "no such path");
    Context context{*this, request, user_no, std::move(params)};
    return run(*found, context);
}

http::Response App::handle(const http::Request& request)
{
    const auto started = std::chrono::steady_clock::now();
    http::Response response;
    {
        std::lock_guard lock(m_mutex);
        m_counters[request.method + " " + request.path] += 1;
        if (request.method == "OPTIONS")
            response = m_cors.preflight(request);
        else
        {
            auto fault = m_faults.take(request.method, request.path);
            if (fault && (fault->status != 0 || fault->code))
            {
                const int code = fault->code ? *fault->code : int(fault->status);
                response = http::envelope(code, nullptr, fault->message.empty() ? "injected fault" : fault->message,
                                          fault->extra);
                if (fault->status != 0)
                    response.status = fault->status;
            }
            else
                response = route(m_api, request, true);
            if (fault)
            {
                response.delay_ms = unsigned(fault->delay_ms);
                response.drop = fault->drop;
            }
            m_cors.decorate(request, response);
        }
    }
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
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

http::Response App::handle_control(const http::Request& request)
{
    std::lock_guard lock(m_mutex);
    return route(m_control, request, false);
}

} // namespace lurq::devserver::app
