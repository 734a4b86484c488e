/*
 * Starts the application and returns its exit code. `run` goes from command line to profile paths
 * to the single-instance claim, and only a process that keeps running goes on to assemble the
 * AppBuilder with plugins, sign-in, setup and hooks. The context is then built on its own thread
 * and handed to the builder's event loop. Shared objects tie the parts together: the bridge that
 * answers pages, the instance claim that a restart releases, and the link through which sign-in
 * reaches the app.
 */
#include "lib/run.hpp"

#include <cstdio>

#include "desktop_auth/desktop_google_auth.hpp"
#include "framework/app_builder.hpp"
#include "framework/bridge_plugin.hpp"
#include "framework/logging.hpp"
#include "framework/plugins/app_info_plugin.hpp"
#include "framework/plugins/process_plugin.hpp"
#include "framework/plugins/time_zone_plugin.hpp"
#include "framework/plugins/updater_plugin.hpp"
#include "framework/single_instance_plugin.hpp"
#include "lib/app_context.hpp"
#include "lib/command_line.hpp"
#include "lib/commands/dispatch_app_command.hpp"
#include "lib/context_thread.hpp"
#include "lib/setup.hpp"
#include "lib/sign_in_host.hpp"
#include "lib/window_policy.hpp"

namespace lurq::lib
{
namespace
{

// Gives the caller its exit code, so a failing step can report and return in one statement.
int fail(std::string_view what, const util::Error& error)
{
    std::string line = std::string(what) + ": " + error.code + ": " + error.message;
    // Error text may hold line breaks; they become spaces so that each failure stays one line on
    // stderr.
    for (char& c : line)
    {
        if (c == '\n' || c == '\r')
        {
            c = ' ';
        }
    }
    std::fprintf(stderr, "lurq: %s\n", line.c_str());
    std::fflush(stderr);
    return exit_fatal;
}

// The page-facing facilities in their fixed order: URL opener, notifications, updater, process control, then
// application info, the time zone, window attention and the session's secure storage.
void register_facilities(framework::AppBuilder& builder, const std::shared_ptr<framework::Bridge>& bridge,
                         const RunInputs& inputs, const std::shared_ptr<framework::InstanceClaim>& instance_claim,
                         const std::filesystem::path& profile_dir)
{
    namespace plugins = framework::plugins;
    const PlatformFacilities& facilities = inputs.facilities;
    // A facility the caller did not supply is skipped with its plugin, so the application still
    // starts without it.
    if (facilities.url_launcher)
    {
        builder.plugin(std::make_unique<plugins::OpenerPlugin>(bridge, facilities.url_launcher));
    }
    if (facilities.notifier)
    {
        builder.plugin(std::make_unique<plugins::NotificationsPlugin>(bridge, facilities.notifier));
    }
    if (facilities.http)
    {
        builder.plugin(std::make_unique<plugins::UpdaterPlugin>(bridge, facilities.http, inputs.executable));
    }
    // A restarted process must not find this one's lock and hand its start over to it.
    builder.plugin(std::make_unique<plugins::ProcessPlugin>(bridge, inputs.executable,
                                                            [instance_claim] { instance_claim->release(); }));
    builder.plugin(std::make_unique<plugins::AppInfoPlugin>(bridge));
    if (facilities.time_zone)
    {
        builder.plugin(std::make_unique<plugins::TimeZonePlugin>(*facilities.time_zone));
    }
    if (facilities.attention)
    {
        builder.plugin(std::make_unique<plugins::WindowAttentionPlugin>(bridge, facilities.attention));
    }
    if (facilities.secret_backend)
    {
        // `secret_backend` is a factory called here, with the identifier and this run's profile
        // folder, so the storage can be kept apart per profile.
        builder.plugin(std::make_unique<plugins::SecureStoragePlugin>(
            bridge, facilities.secret_backend(app_identifier, profile_dir)));
    }
}

} // namespace

int run(RunInputs inputs)
{
    // Callers may supply their own context builder and environment reader; empty ones get the real
    // functions before anything uses them.
    if (!inputs.build_context)
    {
        inputs.build_context = build_app_context;
    }
    if (!inputs.env)
    {
        inputs.env = framework::process_env;
    }
    auto options = parse_command_line(inputs.args, inputs.cwd);
    if (!options)
    {
        return fail("bad command line", options.error());
    }
    // The instance folder comes out of these paths, so the options must be parsed and the paths
    // resolved before the claim below.
    auto paths = framework::resolve_app_paths(app_identifier, options->data_dir, inputs.env);
    if (!paths)
    {
        return fail("no place for the profile", paths.error());
    }
    // Before any other work: a second start hands its command line over and ends here without a word.
    auto instance =
        framework::claim_instance(paths->instance_dir, framework::HandOver{inputs.args, inputs.cwd.string()});
    if (!instance)
    {
        return fail("the running instance does not answer", instance.error());
    }
    // The running instance has taken over this start, which therefore counts as a success.
    if (instance->kind == framework::InstanceStartKind::HandedOver)
    {
        return 0;
    }
    // Not fatal: the start goes on with a warning, and a second start may then run beside this
    // one.
    if (instance->kind == framework::InstanceStartKind::Unavailable)
    {
        framework::app_log()->warn("single instance unavailable, running without it: {}", instance->problem);
    }

    framework::AppBuilder builder;
    // The framework's own bridge comes first: every later facility answers the page through it.
    auto bridge = std::make_shared<framework::Bridge>();
    builder.plugin(std::make_unique<framework::BridgePlugin>(bridge));
    // One claim object is shared by the single-instance plugin and the process plugin, so that a
    // restart can release the lock the former was given.
    auto instance_claim = std::make_shared<framework::InstanceClaim>();
    builder.plugin(framework::make_single_instance_plugin(
        framework::SingleInstanceOptions{std::move(instance->lock), on_second_instance, instance_claim}));
    // The sign-in owns the process's AuthState; its workers reach the windows only through `app_link`.
    auto app_link = std::make_shared<AppLink>();
    // Managed state is what the sign-in commands look up with `try_state`; without this line they
    // would answer as not configured.
    builder.manage<desktop_auth::DesktopGoogleAuth>(make_desktop_auth_host(
        app_identifier, *inputs.runtime, app_link, inputs.facilities.url_launcher, inputs.facilities.proxy_resolver));
    register_facilities(builder, bridge, inputs, instance_claim, paths->profile_dir);
    builder.setup(
        [app_link, setup_app = make_setup_app(paths->log_dir, {inputs.facilities.tray_host, inputs.facilities.timers,
                                                               inputs.facilities.notifier})](framework::App& app)
        {
            // Set before `setup_app` runs, so whatever setup starts already finds the application
            // through the link.
            app_link->app = &app;
            return setup_app(app);
        });
    builder.invoke_handler(dispatch_app_command);
    builder.on_window_event(on_window_event);

    framework::RuntimeOptions runtime_options;
    runtime_options.web_data_dir = paths->web_data.string();
    runtime_options.web_cache_dir = paths->web_cache.string();
    runtime_options.automation = options->automation;
    // Must equal the label that `build_app_context` gives its window.
    runtime_options.automation_window_label = "main";
    builder.runtime_options(std::move(runtime_options));

    // Capturing by reference is sound because the call joins its thread before it returns. Nothing
    // built so far has run yet, so a failure here can simply return.
    auto context = build_on_context_thread([&] { return inputs.build_context(inputs.assets); });
    if (!context)
    {
        return fail("cannot build the application context", context.error());
    }
    auto exit_code = builder.run(std::move(context.value()), *inputs.runtime);
    // Cleared before the result is examined, so that neither a normal end nor a failed run leaves
    // the link pointing at an application that has stopped.
    app_link->app = nullptr;
    if (!exit_code)
    {
        return fail("run failed", exit_code.error());
    }
    // The code the application ended with, such as the 0 that the quit flow passes to `exit`.
    return exit_code.value();
}

} // namespace lurq::lib
