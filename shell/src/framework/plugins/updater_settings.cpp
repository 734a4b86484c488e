#include "framework/plugins/updater_settings.hpp"

#include "overrides/test_overrides.hpp"

namespace lurq::framework::plugins
{

UpdaterConfig updater_config_from(const AppContext& context, std::filesystem::path install_path)
{
    UpdaterConfig config;
    config.endpoint = context.updater.endpoints.empty() ? std::string() : context.updater.endpoints.front();
    config.public_key = context.updater.public_key;
    config.current_version = context.version;
    config.target = std::string(update_target());
    config.install_path = std::move(install_path);
    if (auto endpoint = overrides::test_override(overrides::TestOverride::updater_endpoint);
        endpoint && !endpoint->empty())
    {
        config.endpoint = std::move(*endpoint);
        config.allow_plain_http = true;
    }
    // The stand-in feed signs with a key made per data directory, so a test run brings its own.
    if (auto key = overrides::test_override(overrides::TestOverride::updater_public_key); key && !key->empty())
    {
        config.public_key = std::move(*key);
    }
    return config;
}

} // namespace lurq::framework::plugins
