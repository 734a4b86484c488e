/*
 * Locates the art directory in the source tree, reads files from it by a checked relative path and
 * derives their media type from the name.
 */
#include "im/fixtures.hpp"

#include <fstream>
#include <sstream>

namespace lurq::devserver::im
{

std::filesystem::path art_fixtures()
{
    // Three steps up from im/fixtures.cpp lead through im and src to devserver. The path is fixed
    // at compile time, so the source tree must stay where it was built.
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "fixtures" / "art";
}

std::optional<std::string> read_art(const std::string& relative_path)
{
    // An absolute path would replace the base directory when joined with "/", and ".." would climb
    // out of it.
    if (relative_path.empty() || relative_path.front() == '/' || relative_path.find("..") != std::string::npos ||
        relative_path.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-_./") != std::string::npos)
        return std::nullopt;
    std::ifstream in(art_fixtures() / relative_path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string picture_type(const std::string& file_name)
{
    const auto ends = [&](const char* suffix)
    {
        const std::string s(suffix);
        // The strict comparison means a bare ".png" does not count as a picture name.
        return file_name.size() > s.size() && file_name.compare(file_name.size() - s.size(), s.size(), s) == 0;
    };
    return ends(".png") ? "image/png" : ends(".webp") ? "image/webp" : "application/octet-stream";
}

} // namespace lurq::devserver::im
