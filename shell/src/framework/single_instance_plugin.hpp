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
    std::unique_ptr<InstanceLock> lock; // taken by claim_instance; null when the facility is unavailable
    SecondInstanceCallback on_second_instance;
    std::shared_ptr<InstanceClaim> claim = std::make_shared<InstanceClaim>(); // holds `lock` once serving
};

/// Keeps one running instance: serves the claim this start took with claim_instance (a later start hands its
/// arguments over and ends before doing anything else) and calls `on_second_instance` for each on the main
/// thread. Without a lock the application runs without the facility.
std::unique_ptr<Plugin> make_single_instance_plugin(SingleInstanceOptions options);

} // namespace lurq::framework
