/*
 * Gives pages two operations: ending the application with an exit code, and replacing the process
 * with a fresh start of the program. A restart reads the current arguments back from /proc, runs
 * the release hook, marks descriptors close-on-exec and calls execv in the same process. Since a
 * successful execv never returns, the restart operation replies only when something failed.
 */
#include "framework/plugins/process_plugin.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sys/syscall.h>
#include <unistd.h>

#include "framework/app.hpp"
#include "framework/bridge_args.hpp"
#include "framework/logging.hpp"

namespace lurq::framework::plugins
{
namespace
{

std::string os_error(int error)
{
    return std::string(std::strerror(error)) + " (os error " + std::to_string(error) + ")";
}

// Marks the descriptors instead of closing them, so they stay usable if the exec then fails.
void close_descriptors_on_exec()
{
#if defined(SYS_close_range)
    constexpr unsigned int cloexec_flag = 1u << 2; // CLOSE_RANGE_CLOEXEC
    // One call covers everything from 3 to the highest possible number. A nonzero result, such as
    // from a kernel without this call or flag, falls through to the loop below.
    if (syscall(SYS_close_range, 3u, ~0u, cloexec_flag) == 0)
    {
        return;
    }
#endif
    // sysconf gives -1 when there is no fixed limit; the loop then covers 3 to 1023.
    const long limit = sysconf(_SC_OPEN_MAX);
    for (int fd = 3; fd < (limit > 0 ? limit : 1024); ++fd)
    {
        int flags = fcntl(fd, F_GETFD);
        // fcntl returns -1 for a number that is not open, so gaps are skipped.
        if (flags >= 0)
        {
            fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
        }
    }
}

} // namespace

std::filesystem::path running_executable()
{
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : path;
}

std::vector<std::string> own_command_line()
{
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    std::string raw((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<std::string> args;
    std::size_t start = 0;
    while (start < raw.size())
    {
        // Each argument ends in a NUL: "app\0--x\0" yields "app" from 0 to 3, then "--x" from 4 to
        // 7, and start becomes 8, the size, so no empty argument is added at the end. An empty
        // argument in the middle is kept.
        std::size_t end = raw.find('\0', start);
        if (end == std::string::npos)
        {
            end = raw.size();
        }
        args.emplace_back(raw, start, end - start);
        start = end + 1;
    }
    return args;
}

util::result<void> restart_process(const std::filesystem::path& executable, const std::function<void()>& before_exec)
{
    if (executable.empty())
    {
        return util::make_error("restart_failed", "the program's path is not known");
    }
    std::vector<std::string> args = own_command_line();
    if (args.empty())
    {
        return util::make_error("restart_failed", "cannot read the command line");
    }
    // These pointers lead into the strings of args, which must stay unchanged until execv; the
    // list has to end with a null pointer.
    std::vector<char*> argv;
    for (auto& arg : args)
    {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    // Runs after the checks above, so a missing path or command line fails without releasing
    // anything.
    if (before_exec)
    {
        before_exec();
    }
    close_descriptors_on_exec();
    execv(executable.c_str(), argv.data());
    return util::make_error("restart_failed", os_error(errno));
}

ProcessPlugin::ProcessPlugin(std::shared_ptr<Bridge> bridge, std::filesystem::path executable,
                             std::function<void()> release_instance)
    : m_bridge(std::move(bridge)), m_executable(std::move(executable)), m_release_instance(std::move(release_instance))
{
}

util::result<void> ProcessPlugin::initialize(App& app)
{
    // The handler captures this, so the plugin must live as long as the operation can be called.
    m_bridge->add_operation("process:restart",
                            [this](const nlohmann::json&, const CallContext&, InvokeResolver reply)
                            {
                                app_log()->info("restarting on the page's request");
                                auto restarted = restart_process(m_executable, m_release_instance);
                                // Only a failed exec gets here.
                                reply(restarted.error());
                            });
    m_bridge->add_operation("process:exit",
                            [&app](const nlohmann::json& args, const CallContext&, InvokeResolver reply)
                            {
                                auto code = arg_optional_integer(args, "code", "process:exit");
                                if (!code)
                                {
                                    return reply(code.error());
                                }
                                // The page gets its answer before the exit is requested; a missing
                                // code counts as 0.
                                reply(nlohmann::json(nullptr));
                                app.exit(static_cast<int>(code->value_or(0)));
                            });
    return util::success();
}

} // namespace lurq::framework::plugins
