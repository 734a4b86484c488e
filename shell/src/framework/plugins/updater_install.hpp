#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "util/result.hpp"

namespace lurq::framework::plugins
{

/// The file operations an install needs; the seam lets tests fail them with a chosen errno. Each returns 0 or
/// an errno value.
class InstallFiles
{
  public:
    virtual ~InstallFiles() = default;
    /// Creates a new file from `pattern` (mkstemp form) holding `bytes` with mode 0755, synced; sets `path`.
    virtual int write_temporary(std::string& pattern_to_path, std::string_view bytes) = 0;
    virtual int rename_over(const std::string& from, const std::string& to) = 0;
    virtual void remove(const std::string& path) = 0;
};

/// The real file system.
InstallFiles& system_install_files();

/// Writes `bytes` beside `target` and renames them over it in one step, so the program is either the old or the
/// new one. Errors: "install_failed" whose message carries the system's text and "(os error N)".
util::result<void> install_beside(const std::filesystem::path& target, std::string_view bytes,
                                  InstallFiles& files = system_install_files());

} // namespace lurq::framework::plugins
