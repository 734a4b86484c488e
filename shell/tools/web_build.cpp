/*
 * Loads a built web folder into memory as AssetInput values. read_web_build checks for index.html,
 * walks the tree, reads the regular files through read_file and sorts the result by key. The first
 * file that read_file cannot open ends the walk with its error.
 */
#include "web_build.hpp"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

namespace lurq::tools
{

namespace fs = std::filesystem;

namespace
{
util::result<std::string> read_file(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        return util::make_error("io_error", "cannot open " + path.string());
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
    {
        return util::make_error("io_error", "cannot read " + path.string());
    }
    return bytes;
}
} // namespace

util::result<std::vector<AssetInput>> read_web_build(const fs::path& dir)
{
    std::error_code ec;
    if (!fs::is_regular_file(dir / "index.html", ec))
    {
        return util::make_error("not_found", dir.string() + " has no index.html; run `npm run build` first");
    }
    std::vector<AssetInput> inputs;
    fs::recursive_directory_iterator it(dir, ec);
    // increment(ec) reports a listing failure through ec instead of throwing; that ends the loop
    // and is returned after it.
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
    {
        if (!it->is_regular_file(ec) || ec)
        {
            continue;
        }
        util::result<std::string> bytes = read_file(it->path());
        if (!bytes)
        {
            return bytes.error();
        }
        // With dir "dist", dist/assets/app.js becomes assets/app.js, with "/" separators on
        // Windows too.
        const std::string relative = it->path().lexically_relative(dir).generic_string();
        inputs.push_back(AssetInput{"/" + relative, std::move(bytes).value()});
    }
    if (ec)
    {
        return util::make_error("io_error", "cannot list " + dir.string() + ": " + ec.message());
    }
    // Directory order is unspecified; sorting gives pack_assets the same input order on each run.
    std::sort(inputs.begin(), inputs.end(), [](const AssetInput& a, const AssetInput& b) { return a.key < b.key; });
    return inputs;
}

} // namespace lurq::tools
