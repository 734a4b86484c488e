#include "framework/plugins/updater_plugin.hpp"

#include <system_error>

#include "framework/app.hpp"
#include "framework/logging.hpp"
#include "framework/plugins/updater_settings.hpp"

namespace lurq::framework::plugins
{
namespace
{

util::result<nlohmann::json> as_reply(const util::result<void>& outcome)
{
    if (!outcome)
    {
        app_log()->warn("update step failed: {}: {}", outcome.error().code, outcome.error().message);
        return outcome.error();
    }
    return nlohmann::json(nullptr);
}

} // namespace

UpdaterPlugin::UpdaterPlugin(std::shared_ptr<Bridge> bridge, std::shared_ptr<HttpClient> http)
    : m_bridge(std::move(bridge)), m_http(std::move(http))
{
}

util::result<void> UpdaterPlugin::initialize(App& app)
{
    UpdaterConfig config = updater_config_from(app.context());
    const std::string current_version = config.current_version;
    m_updater = std::make_shared<Updater>(std::move(config), m_http);
    auto& bridge = m_bridge;
    bridge->add_operation("updater:check",
                          [this, current_version](const nlohmann::json&, const CallContext&, InvokeResolver reply)
                          {
                              run_async(reply,
                                        [this, current_version]() -> util::result<nlohmann::json>
                                        {
                                            auto found = m_updater->check();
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
                                        });
                          });
    const std::pair<const char*, util::result<void> (Updater::*)()> steps[] = {
        {"updater:download", &Updater::download},
        {"updater:install", &Updater::install},
        {"updater:download_and_install", &Updater::download_and_install},
    };
    for (auto [operation, step] : steps)
    {
        bridge->add_operation(operation, [this, step](const nlohmann::json&, const CallContext&, InvokeResolver reply)
                              { run_async(reply, [this, step] { return as_reply(((*m_updater).*step)()); }); });
    }
    return util::success();
}

UpdaterPlugin::~UpdaterPlugin()
{
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(m_mutex);
        threads.swap(m_threads);
    }
    for (auto& thread : threads)
    {
        thread.join();
    }
}

void UpdaterPlugin::run_async(InvokeResolver reply, std::function<util::result<nlohmann::json>()> task)
{
    std::lock_guard lock(m_mutex);
    m_threads.emplace_back(
        [reply = std::move(reply), task = std::move(task)]
        {
            try
            {
                reply(task());
            }
            catch (const std::exception& e)
            {
                app_log()->error("update task failed: {}", e.what());
                reply(util::make_error("internal_error", e.what()));
            }
        });
}

std::filesystem::path running_executable()
{
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : path;
}

} // namespace lurq::framework::plugins
