#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/bridge.hpp"
#include "framework/plugin.hpp"
#include "util/result.hpp"

namespace lurq::framework::plugins
{

/// Replaces this process with a new start of `executable` with the same arguments. `before_exec` runs first (it
/// releases the single-instance lock and socket, so the new start does not hand over to the dying one); every
/// descriptor above 2 is closed on exec. Returns only on failure: "restart_failed" with "(os error N)".
util::result<void> restart_process(const std::filesystem::path& executable, const std::function<void()>& before_exec);

/// The program file of this process (/proc/self/exe resolved); empty when unreadable. Read it at start-up: once an
/// update has replaced the file it names the old, deleted one.
std::filesystem::path running_executable();

/// The program's arguments as the kernel recorded them (/proc/self/cmdline); empty when unreadable.
std::vector<std::string> own_command_line();

/// Process control for the pages: "process:restart" and "process:exit" {code}. The permission table grants
/// restart only. A restart starts `executable` (the program's path as it was at start-up: an update renamed over
/// it must be what starts, not the running, replaced file). `release_instance` runs right before a restart.
class ProcessPlugin : public Plugin
{
  public:
    ProcessPlugin(std::shared_ptr<Bridge> bridge, std::filesystem::path executable,
                  std::function<void()> release_instance);
    std::string_view name() const override { return "process"; }
    util::result<void> initialize(App& app) override;

  private:
    std::shared_ptr<Bridge> m_bridge;
    std::filesystem::path m_executable;
    std::function<void()> m_release_instance;
};

} // namespace lurq::framework::plugins
