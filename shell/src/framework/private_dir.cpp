/*
 * Builds a directory path one component at a time with mkdir, then confirms that the result is a
 * directory.
 */
#include "framework/private_dir.hpp"

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

namespace lurq::framework
{

util::result<void> make_private_dirs(const std::filesystem::path& dir)
{
    std::filesystem::path current;
    for (const auto& part : dir.lexically_normal())
    {
        current /= part;
        if (part.empty() || part == current.root_path())
        {
            continue;
        }
        if (::mkdir(current.c_str(), 0700) != 0 && errno != EEXIST)
        {
            return util::make_error("io_error", "cannot create " + current.string() + ": " + std::strerror(errno));
        }
    }
    std::error_code error;
    // mkdir reports EEXIST for a regular file of that name too, so a file in the last place is
    // only caught here.
    if (!std::filesystem::is_directory(dir, error))
    {
        return util::make_error("io_error", dir.string() + " is not a folder");
    }
    return util::success();
}

} // namespace lurq::framework
