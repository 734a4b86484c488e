/*
 * Reads the arguments in one pass from left to right; when --data-dir appears more than once, the
 * last folder wins.
 */
#include "lib/command_line.hpp"

#include <string_view>

namespace lurq::lib
{

util::result<CommandLine> parse_command_line(const std::vector<std::string>& args, const std::filesystem::path& cwd)
{
    constexpr std::string_view data_dir_flag = "--data-dir";
    CommandLine options;
    for (size_t i = 0; i < args.size(); ++i)
    {
        const std::string_view arg = args[i];
        std::optional<std::string> dir;
        if (arg == "--automation")
        {
            options.automation = true;
        }
        else if (arg == data_dir_flag)
        {
            // The next argument is taken whatever it looks like: `--data-dir --automation` makes
            // "--automation" the folder and leaves automation off.
            if (i + 1 >= args.size() || args[i + 1].empty())
            {
                return util::make_error("invalid_argument", "--data-dir needs a folder");
            }
            dir = args[++i];
        }
        else if (arg.starts_with(data_dir_flag) && arg.size() > data_dir_flag.size() &&
                 arg[data_dir_flag.size()] == '=')
        {
            // The flag has 10 characters, so in `--data-dir=/tmp/x` the value starts at index 11,
            // after the "=".
            dir = std::string(arg.substr(data_dir_flag.size() + 1));
            if (dir->empty())
            {
                return util::make_error("invalid_argument", "--data-dir needs a folder");
            }
        }
        if (dir)
        {
            // An absolute folder replaces `cwd` in the join; with `cwd` /home/u, "../p" becomes
            // /home/p.
            options.data_dir = (cwd / *dir).lexically_normal();
        }
    }
    return options;
}

} // namespace lurq::lib
