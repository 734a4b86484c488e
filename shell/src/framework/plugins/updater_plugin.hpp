#pragma once

#include <filesystem>
#include <memory>

#include "framework/bridge.hpp"
#include "framework/plugin.hpp"
#include "framework/plugins/updater.hpp"
#include "framework/serial_worker.hpp"

namespace lurq::framework::plugins
{

/// The updater facility: "updater:check" (null, or {version, currentVersion, body, date}), "updater:download",
/// "updater:install" and "updater:download_and_install" (null, or a rejection "code: message" whose message
/// carries "(os error N)" for install failures). The calls run one after another on one worker thread; the
/// plugin stops it when it goes (a transfer in flight is cut short), before the bridge it answers through.
class UpdaterPlugin : public Plugin
{
  public:
    /// The updater is built from the context at initialisation (updater_config_from); an update replaces
    /// `install_path`, the program file as it was at start-up.
    UpdaterPlugin(std::shared_ptr<Bridge> bridge, std::shared_ptr<HttpClient> http, std::filesystem::path install_path);
    ~UpdaterPlugin() override;

    std::string_view name() const override { return "updater"; }
    util::result<void> initialize(App& app) override;

  private:
    using Step = std::function<util::result<nlohmann::json>(Updater&, std::stop_token)>;
    void add_step(const char* operation, Step step);

    std::shared_ptr<Bridge> m_bridge;
    std::shared_ptr<HttpClient> m_http;
    std::filesystem::path m_install_path;
    std::shared_ptr<Updater> m_updater;
    SerialWorker m_worker;
};

} // namespace lurq::framework::plugins
