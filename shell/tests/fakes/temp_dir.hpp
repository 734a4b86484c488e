#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace lurq
{

/// A new, empty folder of the test's own under the temporary folder, named `<prefix>-` and six random characters.
inline std::filesystem::path make_temp_dir(std::string_view prefix)
{
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    return std::filesystem::path(mkdtemp(pattern.data()));
}

} // namespace lurq
