/*
 * Starts the program: collects what the process was given, creates the GTK runtime and the
 * platform services, and passes them to run, whose return value becomes the exit status. The
 * executable's path is read and the render path prepared before the runtime and services are made.
 */
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/embedded_assets.hpp"
#include "framework/plugins/process_plugin.hpp"
#include "lib/app_context.hpp"
#include "lib/run.hpp"
#include "platform/curl_http_client.hpp"
#include "platform/gio_notifier.hpp"
#include "platform/gio_opener.hpp"
#include "platform/gio_proxy_resolver.hpp"
#include "platform/glib_timers.hpp"
#include "platform/gtk_attention.hpp"
#include "platform/gtk_runtime.hpp"
#include "platform/local_time_zone.hpp"
#include "platform/render_path.hpp"
#include "platform/secret_store.hpp"
#include "platform/x11_tray_icon.hpp"

int main(int argc, char** argv)
{
    std::error_code error;
    lurq::lib::RunInputs inputs;
    // Read first: an update renamed over the program later leaves /proc/self/exe naming the replaced file.
    inputs.executable = lurq::framework::plugins::running_executable();
    // Before any thread starts: the drawing path may set WebKit's environment.
    const auto render_path = lurq::platform::detect_render_path();
    lurq::platform::prepare_render_path(render_path);
    inputs.args.assign(argv + 1, argv + argc);
    // The overload with an error code does not throw on failure; the folder is then empty and
    // startup goes on.
    inputs.cwd = std::filesystem::current_path(error);
    inputs.assets = &lurq::framework::embedded_asset_table();
    auto runtime = lurq::platform::make_gtk_runtime(render_path);
    // A borrowed pointer: runtime stays in main's scope and so outlives the call to run.
    inputs.runtime = runtime.get();
    // One resolver object serves both the HTTP client and the proxy_resolver facility.
    auto proxies = std::make_shared<lurq::platform::GioProxyResolver>();
    inputs.facilities.url_launcher = std::make_shared<lurq::platform::GioUrlLauncher>();
    inputs.facilities.notifier =
        std::make_shared<lurq::platform::GioNotifier>(lurq::lib::app_identifier, lurq::lib::app_identifier);
    inputs.facilities.http = std::make_shared<lurq::platform::CurlHttpClient>(proxies);
    inputs.facilities.attention = std::make_shared<lurq::platform::GtkAttentionRequester>();
    inputs.facilities.proxy_resolver = proxies;
    inputs.facilities.secret_backend = lurq::platform::make_secret_backend;
    inputs.facilities.tray_host = lurq::platform::make_x11_tray_host();
    inputs.facilities.timers = std::make_shared<lurq::platform::GlibTimers>();
    inputs.facilities.time_zone = lurq::platform::local_time_zone(std::getenv("TZ"));
    return lurq::lib::run(std::move(inputs));
}
