#pragma once

#include <filesystem>

#include "framework/app_builder.hpp"

namespace lurq::lib
{

/// The setup hook: registers logging at Info and above (standard error and "<log_dir>/lurq.log").
/// Fails when the log file cannot be opened.
framework::SetupHook make_setup_app(std::filesystem::path log_dir);

} // namespace lurq::lib
