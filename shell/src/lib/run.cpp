#include "lib/run.hpp"

#include <cstdio>

#include "desktop_auth/auth_state.hpp"
#include "framework/app_builder.hpp"
#include "framework/single_instance_plugin.hpp"
#include "lib/app_context.hpp"
#include "lib/command_line.hpp"
#include "lib/commands/dispatch_app_command.hpp"
#include "lib/context_thread.hpp"
#include "lib/setup.hpp"
#include "lib/window_policy.hpp"

namespace lurq::lib
{
namespace
{

constexpr const char* app_identifier = "com.mareltrove.overseas.lurq.desktop";

int fail(std::string_view what, const util::Error& error)
{
    std::string line = std::string(what) + ": " + error.code + ": " + error.message;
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

} // namespace

int run(RunInputs inputs)
{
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
    auto paths = framework::resolve_app_paths(app_identifier, options->data_dir, inputs.env);
    if (!paths)
    {
        return fail("no place for the profile", paths.error());
    }

    framework::AppBuilder builder;
    builder.plugin(framework::make_single_instance_plugin(
        {paths->instance_dir, framework::HandOver{inputs.args, inputs.cwd.string()}, on_second_instance}));
    builder.manage<desktop_auth::AuthState>();
    // The URL opener, notifications, updater and process-control plugins register here, in that order.
    builder.setup(make_setup_app(paths->log_dir));
    builder.invoke_handler(dispatch_app_command);
    builder.on_window_event(on_window_event);

    framework::RuntimeOptions runtime_options;
    runtime_options.web_data_dir = paths->web_data.string();
    runtime_options.web_cache_dir = paths->web_cache.string();
    runtime_options.automation = options->automation;
    runtime_options.automation_window_label = "main";
    builder.runtime_options(std::move(runtime_options));

    auto context = build_on_context_thread([&] { return inputs.build_context(inputs.assets); });
    if (!context)
    {
        return fail("cannot build the application context", context.error());
    }
    auto exit_code = builder.run(std::move(context.value()), *inputs.runtime);
    if (!exit_code)
    {
        return fail("run failed", exit_code.error());
    }
    return exit_code.value();
}

} // namespace lurq::lib
