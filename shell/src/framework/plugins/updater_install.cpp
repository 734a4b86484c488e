/*
 * Replaces the program file by writing the new bytes to a temporary file in the same directory and
 * renaming it over the target. The file operations go through InstallFiles, whose methods report 0
 * or an errno value, and install_beside turns failures into "install_failed".
 */
#include "framework/plugins/updater_install.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lurq::framework::plugins
{
namespace
{

class PosixInstallFiles : public InstallFiles
{
  public:
    int write_temporary(std::string& pattern_to_path, std::string_view bytes) override
    {
        // mkstemp replaces the X's in the caller's string, which is how the caller learns the real
        // path.
        int fd = mkstemp(pattern_to_path.data());
        if (fd < 0)
        {
            return errno;
        }
        int error = 0;
        for (std::size_t done = 0; done < bytes.size() && error == 0;)
        {
            // write may take only part: with 10 bytes and 4 written, the next round sends the
            // other 6. An interrupted call is repeated from the same place.
            ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
            if (written < 0 && errno != EINTR)
            {
                error = errno;
            }
            else if (written > 0)
            {
                done += static_cast<std::size_t>(written);
            }
        }
        // mkstemp creates the file without execute permission, which a program needs.
        if (error == 0 && fchmod(fd, 0755) != 0)
        {
            error = errno;
        }
        // The data must reach the disk before the rename makes it the program file.
        if (error == 0 && fsync(fd) != 0)
        {
            error = errno;
        }
        // Closes even after a failure, but keeps the first error.
        if (close(fd) != 0 && error == 0)
        {
            error = errno;
        }
        if (error != 0)
        {
            unlink(pattern_to_path.c_str());
        }
        return error;
    }

    int rename_over(const std::string& from, const std::string& to) override
    {
        return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
    }

    void remove(const std::string& path) override { unlink(path.c_str()); }
};

util::Error install_error(std::string_view step, int error)
{
    return util::make_error("install_failed", std::string(step) + ": " + std::strerror(error) + " (os error " +
                                                  std::to_string(error) + ")");
}

} // namespace

InstallFiles& system_install_files()
{
    static PosixInstallFiles files;
    return files;
}

util::result<void> install_beside(const std::filesystem::path& target, std::string_view bytes, InstallFiles& files)
{
    // Staying in one directory keeps the rename within one file system. For "app" the pattern is
    // ".app.update-XXXXXX"; mkstemp needs the six X's at the end.
    std::string temporary = (target.parent_path() / ("." + target.filename().string() + ".update-XXXXXX")).string();
    if (int error = files.write_temporary(temporary, bytes); error != 0)
    {
        return install_error("failed to write the new app beside the old one", error);
    }
    if (int error = files.rename_over(temporary, target.string()); error != 0)
    {
        files.remove(temporary);
        return install_error("failed to move the new app into place", error);
    }
    return util::success();
}

} // namespace lurq::framework::plugins
