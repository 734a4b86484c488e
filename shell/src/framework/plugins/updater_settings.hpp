#pragma once

#include <filesystem>

#include "framework/app_context.hpp"
#include "framework/plugins/updater.hpp"

namespace lurq::framework::plugins
{

/// The updater's settings from the context (first endpoint, public key, version), this build's release target
/// and the program file an update replaces. A test build may take another endpoint (then a plain-http loopback feed is
/// accepted) and key from its environment.
UpdaterConfig updater_config_from(const AppContext& context, std::filesystem::path install_path);

} // namespace lurq::framework::plugins
