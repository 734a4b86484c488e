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

/// The running instance's claim as the rest of the process may see it: `release` gives it up (lock and socket)
/// so that a process re-executing itself is not handed over to the one that is ending. Main thread only.
class InstanceClaim
{
  public:
    void hold(std::unique_ptr<InstanceLock> lock) { m_lock = std::move(lock); }
    bool held() const { return m_lock != nullptr; }
    void release() { m_lock.reset(); }

  private:
    std::unique_ptr<InstanceLock> m_lock;
};

struct SingleInstanceOptions
{
    std::filesystem::path dir; // where the lock and the socket live
    HandOver own;              // this start's arguments and working directory
    SecondInstanceCallback on_second_instance;
    std::shared_ptr<InstanceClaim> claim = std::make_shared<InstanceClaim>(); // filled once the lock is taken
};

/// Keeps one running instance. On initialisation a later start hands its arguments to the running one and
/// ends its own start with exit code 0, before any window exists. When the lock directory is unusable the
/// application runs without the facility (logged).
std::unique_ptr<Plugin> make_single_instance_plugin(SingleInstanceOptions options);

} // namespace lurq::framework
