/*
 * Exposes the updater as bridge operations that run in the background. initialize builds one
 * Updater from the app context and registers four steps through add_step; a call is posted to the
 * single worker, which runs its step on that shared Updater and answers through the call's reply
 * callback. check_reply and as_reply turn a step's outcome into JSON or an error, and an exception
 * becomes an "internal_error" reply.
 */
#include "framework/plugins/updater_plugin.hpp"

#include "framework/app.hpp"
#include "framework/logging.hpp"
#include "framework/plugins/updater_settings.hpp"

namespace lurq::framework::plugins
{
namespace
{

// For steps with no value to return: success becomes JSON null, while a failure is logged and then
// passed on with its code and message unchanged.
util::result<nlohmann::json> as_reply(const util::result<void>& outcome)
{
    if (!outcome)
    {
        app_log()->warn("update step failed: {}: {}", outcome.error().code, outcome.error().message);
        return outcome.error();
    }
    return nlohmann::json(nullptr);
}

// The result has two layers: the outer one fails when the check itself failed, the inner one is
// empty when there is nothing to offer. The second case replies null, so the caller can tell "no
// update" from an error.
util::result<nlohmann::json> check_reply(Updater& updater, std::stop_token stop, const std::string& current_version)
{
    auto found = updater.check(std::move(stop));
    if (!found)
    {
        return found.error();
    }
    if (!found->has_value())
    {
        return nlohmann::json(nullptr);
    }
    const Release& release = **found;
    return nlohmann::json{{"version", release.version},
                          {"currentVersion", current_version},
                          {"body", release.notes},
                          {"date", release.pub_date}};
}

} // namespace

UpdaterPlugin::UpdaterPlugin(std::shared_ptr<Bridge> bridge, std::shared_ptr<HttpClient> http,
                             std::filesystem::path install_path)
    : m_bridge(std::move(bridge)), m_http(std::move(http)), m_install_path(std::move(install_path))
{
}

UpdaterPlugin::~UpdaterPlugin()
{
    // The steps reply through the bridge: they must be over before anything they reach goes away.
    m_worker.stop();
}

util::result<void> UpdaterPlugin::initialize(App& app)
{
    UpdaterConfig config = updater_config_from(app.context(), m_install_path);
    // Copied before `config` is moved away on the next line; the check step captures this copy for
    // its reply.
    const std::string current_version = config.current_version;
    m_updater = std::make_shared<Updater>(std::move(config), m_http);
    add_step("updater:check", [current_version](Updater& updater, std::stop_token stop)
             { return check_reply(updater, std::move(stop), current_version); });
    add_step("updater:download",
             [](Updater& updater, std::stop_token stop) { return as_reply(updater.download(std::move(stop))); });
    add_step("updater:install",
             [](Updater& updater, std::stop_token stop) { return as_reply(updater.install(std::move(stop))); });
    add_step("updater:download_and_install", [](Updater& updater, std::stop_token stop)
             { return as_reply(updater.download_and_install(std::move(stop))); });
    return util::success();
}

void UpdaterPlugin::add_step(const char* operation, Step step)
{
    m_bridge->add_operation(
        operation,
        [this, step = std::move(step)](const nlohmann::json&, const CallContext&, InvokeResolver reply)
        {
            // The job holds its own shared pointer to the Updater and a copy of `step`, which
            // stays in the handler for later calls. `reply` is moved in, so the handler returns
            // before the answer exists.
            m_worker.post(
                [updater = m_updater, step, reply = std::move(reply)](std::stop_token stop)
                {
                    try
                    {
                        reply(step(*updater, std::move(stop)));
                    }
                    catch (const std::exception& e)
                    {
                        app_log()->error("update step failed: {}", e.what());
                        reply(util::make_error("internal_error", e.what()));
                    }
                    catch (...)
                    {
                        app_log()->error("update step failed");
                        reply(util::make_error("internal_error"));
                    }
                });
        });
}

} // namespace lurq::framework::plugins
