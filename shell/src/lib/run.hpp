#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "desktop_auth/proxy_resolver.hpp"
#include "framework/app_context.hpp"
#include "framework/app_paths.hpp"
#include "framework/plugins/notifications_plugin.hpp"
#include "framework/plugins/opener_plugin.hpp"
#include "framework/plugins/secure_storage.hpp"
#include "framework/plugins/updater.hpp"
#include "framework/plugins/window_attention_plugin.hpp"
#include "framework/runtime.hpp"
#include "framework/timers.hpp"
#include "framework/tray.hpp"
#include "util/result.hpp"

namespace lurq::lib
{

inline constexpr int exit_fatal = 101;

using BuildContext = std::function<util::result<framework::AppContext>(const framework::AssetTable* assets)>;

/// The platform's side of the page-facing facilities and the desktop sign-in. main() fills every member from
/// platform/; a member left empty (as in tests) leaves its facility out.
struct PlatformFacilities
{
    std::shared_ptr<framework::plugins::UrlLauncher> url_launcher;
    std::shared_ptr<framework::plugins::Notifier> notifier;
    std::shared_ptr<framework::plugins::HttpClient> http;
    std::shared_ptr<framework::plugins::AttentionRequester> attention;
    std::shared_ptr<framework::TrayHost> tray_host;
    std::shared_ptr<framework::MainLoopTimers> timers;
    std::shared_ptr<desktop_auth::ProxyResolver> proxy_resolver;
    /// The session's secret store for one profile folder. Called only once the start is known not to be handed
    /// over; it must not block (no store is asked anything before the first page call).
    std::function<std::shared_ptr<framework::plugins::SecretBackend>(const std::string& identifier,
                                                                     const std::filesystem::path& profile_dir)>
        secret_backend;
    /// The device's time zone when the system names one plainly; the pages are handed it at document start.
    std::optional<std::string> time_zone;
};

/// What `run` needs from the process; tests pass fakes.
struct RunInputs
{
    std::vector<std::string> args; // without the program name
    std::filesystem::path cwd;
    std::filesystem::path executable; // the program file as it was at start-up (what a restart starts)
    const framework::AssetTable* assets = nullptr;
    framework::Runtime* runtime = nullptr;
    BuildContext build_context; // defaults to build_app_context
    framework::EnvLookup env;   // defaults to the process environment
    PlatformFacilities facilities;
};

/// Assembles the application in its fixed order and runs it on the calling (main) thread. The single-instance
/// claim comes before anything else: a start handed over to the running instance answers 0 having done and
/// written nothing more. Otherwise answers the event loop's exit code, or 101 after one line on standard error
/// for every fatal start-up failure.
int run(RunInputs inputs);

} // namespace lurq::lib
