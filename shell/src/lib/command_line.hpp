#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "util/result.hpp"

namespace lurq::lib
{

/// The options a first start reads; a second start's arguments are handed over unread.
struct CommandLine
{
    bool automation = false;                       // --automation: let WebKitWebDriver drive the main window
    std::optional<std::filesystem::path> data_dir; // --data-dir DIR or --data-dir=DIR, made absolute
};

/// Unknown arguments are ignored. Fails with "invalid_argument" when --data-dir lacks a value.
util::result<CommandLine> parse_command_line(const std::vector<std::string>& args, const std::filesystem::path& cwd);

} // namespace lurq::lib
