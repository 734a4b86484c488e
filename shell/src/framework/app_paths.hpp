#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "util/result.hpp"

namespace lurq::framework
{

/// Where one profile keeps its files.
struct AppPaths
{
    std::filesystem::path profile_dir; // the profile's own folder (--data-dir, or the XDG data home's)
    std::filesystem::path web_data;    // local storage, IndexedDB (private)
    std::filesystem::path web_cache;
    std::filesystem::path log_dir;
    std::filesystem::path instance_dir; // single-instance lock and socket
};

using EnvLookup = std::function<std::optional<std::string>(std::string_view name)>;

/// With `data_dir` every file lives under it; otherwise under the XDG data, cache, state and runtime homes
/// in a folder named `identifier`. XDG variables that are unset, empty or relative fall back to the defaults
/// under HOME; without XDG_RUNTIME_DIR the instance files go to the state home. Fails with "no_home" when a
/// needed HOME is unset or relative.
util::result<AppPaths> resolve_app_paths(std::string_view identifier,
                                         const std::optional<std::filesystem::path>& data_dir, const EnvLookup& env);

/// Reads the process environment.
std::optional<std::string> process_env(std::string_view name);

} // namespace lurq::framework
