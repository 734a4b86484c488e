#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/plugin.hpp"
#include "framework/single_instance.hpp"

namespace lurq::framework
{

/// Runs on the main thread of the running instance with a later start's arguments and working directory.
using SecondInstanceCallback = std::function<void(App& app, std::vector<std::string> args, std::string cwd)>;

struct SingleInstanceOptions
{
    std::filesystem::path dir; // where the lock and the socket live
    HandOver own;              // this start's arguments and working directory
    SecondInstanceCallback on_second_instance;
};

/// Keeps one running instance. On initialisation a later start hands its arguments to the running one and
/// ends its own start with exit code 0, before any window exists. When the lock directory is unusable the
/// application runs without the facility (logged).
std::unique_ptr<Plugin> make_single_instance_plugin(SingleInstanceOptions options);

} // namespace lurq::framework
