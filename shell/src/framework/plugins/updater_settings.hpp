#pragma once

#include "framework/app_context.hpp"
#include "framework/plugins/updater.hpp"

namespace lurq::framework::plugins
{

/// The updater's settings from the context (first endpoint, public key, version), this build's release target
/// and the running executable. Test builds let LURQ_TEST_UPDATER_ENDPOINT replace the endpoint and accept a
/// plain-http loopback feed.
UpdaterConfig updater_config_from(const AppContext& context);

} // namespace lurq::framework::plugins
