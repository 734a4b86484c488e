#pragma once

#include <filesystem>

#include "util/result.hpp"

namespace lurq::framework
{

/// Creates `dir` and each missing parent with mode 0700 (existing folders keep their mode).
/// Fails with "io_error" when a component cannot be created or is not a folder.
util::result<void> make_private_dirs(const std::filesystem::path& dir);

} // namespace lurq::framework
