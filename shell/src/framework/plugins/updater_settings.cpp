#include "framework/plugins/updater_settings.hpp"

#include <cstdlib>

#include "framework/plugins/updater_plugin.hpp"

namespace lurq::framework::plugins
{

UpdaterConfig updater_config_from(const AppContext& context)
{
    UpdaterConfig config;
    config.endpoint = context.updater.endpoints.empty() ? std::string() : context.updater.endpoints.front();
    config.public_key = context.updater.public_key;
    config.current_version = context.version;
    config.target = std::string(update_target());
    config.install_path = running_executable();
#ifdef LURQ_TEST_BUILD
    if (const char* endpoint = std::getenv("LURQ_TEST_UPDATER_ENDPOINT"); endpoint != nullptr && *endpoint != '\0')
    {
        config.endpoint = endpoint;
        config.allow_plain_http = true;
    }
    // The stand-in feed signs with a key made per data directory, so a test run brings its own.
    if (const char* key = std::getenv("LURQ_TEST_UPDATER_PUBKEY"); key != nullptr && *key != '\0')
    {
        config.public_key = key;
    }
#endif
    return config;
}

} // namespace lurq::framework::plugins
