/*
 * Works out the folders for one profile, either all under a given data folder or spread over the
 * XDG homes. The environment is read through a function the caller passes in, so the result
 * depends only on the arguments.
 */
#include "framework/app_paths.hpp"

#include <cstdlib>

namespace lurq::framework
{
namespace
{

std::optional<std::filesystem::path> absolute_env(const EnvLookup& env, std::string_view name)
{
    auto value = env(name);
    if (!value || value->empty() || value->front() != '/')
    {
        return std::nullopt;
    }
    return std::filesystem::path(*value);
}

} // namespace

std::optional<std::string> process_env(std::string_view name)
{
    // The name is copied into a string because getenv needs a terminating null, which a
    // string_view does not promise.
    const char* value = std::getenv(std::string(name).c_str());
    return value ? std::optional<std::string>(value) : std::nullopt;
}

util::result<AppPaths> resolve_app_paths(std::string_view identifier,
                                         const std::optional<std::filesystem::path>& data_dir, const EnvLookup& env)
{
    if (data_dir)
    {
        return AppPaths{*data_dir, *data_dir / "webdata", *data_dir / "webcache", *data_dir / "logs", *data_dir};
    }
    const auto home = absolute_env(env, "HOME");
    // With XDG_CACHE_HOME unset, HOME=/home/u and identifier "app", the cache lands in
    // /home/u/.cache/app.
    auto base = [&](std::string_view variable, const char* fallback) -> std::optional<std::filesystem::path>
    {
        if (auto set = absolute_env(env, variable))
        {
            return *set / identifier;
        }
        if (home)
        {
            return *home / fallback / identifier;
        }
        return std::nullopt;
    };
    const auto data = base("XDG_DATA_HOME", ".local/share");
    const auto cache = base("XDG_CACHE_HOME", ".cache");
    const auto state = base("XDG_STATE_HOME", ".local/state");
    // HOME matters only as a fallback: if all three XDG variables are absolute, a missing HOME is
    // no error.
    if (!data || !cache || !state)
    {
        return util::make_error("no_home", "HOME is not set to an absolute path and an XDG folder is missing");
    }
    const auto runtime = absolute_env(env, "XDG_RUNTIME_DIR");
    return AppPaths{*data, *data / "webdata", *cache, *state / "logs", runtime ? *runtime / identifier : *state};
}

} // namespace lurq::framework
