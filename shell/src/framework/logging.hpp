#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include <spdlog/logger.h>

#include "util/result.hpp"

namespace lurq::framework
{

/// The shell's logger, named "app_lib". Until `init_logging` runs it writes to standard error only.
/// Safe from any thread.
std::shared_ptr<spdlog::logger> app_log();

/// `url` as it may appear in a log: without its query and fragment, where tokens and codes travel.
std::string url_for_log(std::string_view url);

/// Logs at Info and above to standard error and to "<log_dir>/lurq.log" (rotated at 5 MiB, 3 files).
/// Creates `log_dir` (mode 0700) when missing; fails with "io_error" when the file cannot be opened.
util::result<void> init_logging(const std::filesystem::path& log_dir);

} // namespace lurq::framework
