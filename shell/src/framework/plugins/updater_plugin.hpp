#pragma once

#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "framework/bridge.hpp"
#include "framework/plugin.hpp"
#include "framework/plugins/updater.hpp"

namespace lurq::framework::plugins
{

/// The updater facility: "updater:check" (null, or {version, currentVersion, body, date}), "updater:download",
/// "updater:install" and "updater:download_and_install" (null, or a rejection "code: message" whose message
/// carries "(os error N)" for install failures). Each call runs on a thread of its own; the plugin joins them.
class UpdaterPlugin : public Plugin
{
  public:
    /// The updater is built from the context at initialisation (updater_config_from).
    UpdaterPlugin(std::shared_ptr<Bridge> bridge, std::shared_ptr<HttpClient> http);
    ~UpdaterPlugin() override;

    std::string_view name() const override { return "updater"; }
    util::result<void> initialize(App& app) override;

  private:
    void run_async(InvokeResolver reply, std::function<util::result<nlohmann::json>()> task);

    std::shared_ptr<Bridge> m_bridge;
    std::shared_ptr<HttpClient> m_http;
    std::shared_ptr<Updater> m_updater;
    std::mutex m_mutex;
    std::vector<std::thread> m_threads;
};

/// The program file to replace: the running executable (/proc/self/exe resolved).
std::filesystem::path running_executable();

} // namespace lurq::framework::plugins
