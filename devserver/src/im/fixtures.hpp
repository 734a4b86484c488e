#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace lurq::devserver::im
{

/// devserver/fixtures/art: the pictures the project's art generator draws for the stand-in (reactions, random
/// sticker animations and stills), found beside this source tree.
std::filesystem::path art_fixtures();

/// The bytes of a file under art_fixtures(); nullopt for a missing file or a path that is not plain
/// (only lower-case letters, digits, "-", "_", "." and "/", no "..").
std::optional<std::string> read_art(const std::string& relative_path);

/// "image/png" or "image/webp" by the file's extension; "application/octet-stream" otherwise.
std::string picture_type(const std::string& file_name);

} // namespace lurq::devserver::im
