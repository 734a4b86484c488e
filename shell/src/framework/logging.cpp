/*
 * Keeps one named logger in spdlog's registry, made on first use with standard error alone and
 * replaced by `init_logging` with one that also writes to a file. Both functions change the
 * registry under the same mutex.
 */
#include "framework/logging.hpp"
#include "framework/private_dir.hpp"

#include <mutex>

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace lurq::framework
{
namespace
{

constexpr const char* logger_name = "app_lib";
constexpr size_t max_log_bytes = 5 * 1024 * 1024;
constexpr size_t max_log_files = 3;

std::mutex g_logger_mutex;

} // namespace

std::shared_ptr<spdlog::logger> app_log()
{
    // Lookup and registration share the lock, since two threads could otherwise both find no
    // logger and the second registration would throw.
    std::lock_guard lock(g_logger_mutex);
    auto logger = spdlog::get(logger_name);
    if (!logger)
    {
        logger = std::make_shared<spdlog::logger>(logger_name, std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
        logger->set_level(spdlog::level::info);
        spdlog::register_logger(logger);
    }
    return logger;
}

std::string url_for_log(std::string_view url)
{
    // Without "?" or "#" the search gives npos and the whole text is kept; "page/a?x=1#b" becomes
    // "page/a".
    return std::string(url.substr(0, url.find_first_of("?#")));
}

util::result<void> init_logging(const std::filesystem::path& log_dir)
{
    if (auto made = make_private_dirs(log_dir); !made)
    {
        return made.error();
    }
    std::shared_ptr<spdlog::sinks::sink> file_sink;
    try
    {
        file_sink = std::make_shared<spdlog::sinks::rotating_file_sink_mt>((log_dir / "lurq.log").string(),
                                                                           max_log_bytes, max_log_files);
    }
    catch (const spdlog::spdlog_ex& failure)
    {
        return util::make_error("io_error", failure.what());
    }
    auto logger = std::make_shared<spdlog::logger>(
        logger_name,
        spdlog::sinks_init_list{std::make_shared<spdlog::sinks::stderr_color_sink_mt>(), std::move(file_sink)});
    logger->set_level(spdlog::level::info);
    logger->flush_on(spdlog::level::info);
    std::lock_guard lock(g_logger_mutex);
    // Registering a name twice throws, so the old logger goes first. Code that still holds the old
    // pointer keeps writing to its former sinks.
    spdlog::drop(logger_name);
    spdlog::register_logger(logger);
    return util::success();
}

} // namespace lurq::framework
