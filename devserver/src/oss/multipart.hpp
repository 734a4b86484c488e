#pragma once

#include <optional>
#include <string>
#include <vector>

#include "util/result.hpp"

namespace lurq::devserver::oss
{

struct FormPart
{
    std::string name;
    std::optional<std::string> file_name;
    std::string content_type;
    std::string body;
};

/// The parts of a "multipart/form-data" body, given its `Content-Type` header (which names the boundary).
/// "invalid_argument" for anything malformed.
util::result<std::vector<FormPart>> parse_multipart(const std::string& content_type, const std::string& body);

} // namespace lurq::devserver::oss
