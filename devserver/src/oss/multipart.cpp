/*
 * Splits a form body into its parts in one forward pass. The boundary comes from the content type,
 * and at the top of each round `at` stands just past a delimiter, where "--" ends the form and a
 * line break opens a part. A part's headers are read line by line, then its content runs up to the
 * next delimiter. The first malformed spot ends the parse with an error, and the parts read so far
 * are dropped.
 */
#include "oss/multipart.hpp"

#include <cctype>

namespace lurq::devserver::oss
{
namespace
{

util::Error bad(const std::string& why)
{
    return util::make_error("invalid_argument", "form: " + why);
}

std::string lower(std::string text)
{
    for (auto& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

/// The value of `key` in a header's parameters ("form-data; name=\"file\"; filename=\"a.jpg\"").
std::optional<std::string> parameter(const std::string& header, const std::string& key)
{
    size_t at = 0;
    while ((at = lower(header).find(key + "=", at)) != std::string::npos)
    {
        // Skips a hit inside a longer key: looking for "name=" in "filename=..." lands after an
        // 'e', not after a space or semicolon.
        if (at > 0 && header[at - 1] != ' ' && header[at - 1] != ';')
        {
            at += key.size();
            continue;
        }
        size_t start = at + key.size() + 1;
        if (start < header.size() && header[start] == '"')
        {
            const auto end = header.find('"', start + 1);
            if (end == std::string::npos)
                return std::nullopt;
            return header.substr(start + 1, end - start - 1);
        }
        const auto end = header.find(';', start);
        std::string value = header.substr(start, end == std::string::npos ? std::string::npos : end - start);
        while (!value.empty() && value.back() == ' ')
            value.pop_back();
        return value;
    }
    return std::nullopt;
}

} // namespace

util::result<std::vector<FormPart>> parse_multipart(const std::string& content_type, const std::string& body)
{
    if (lower(content_type).rfind("multipart/form-data", 0) != 0)
        return bad("the body must be multipart/form-data");
    const auto boundary = parameter(content_type, "boundary");
    if (!boundary || boundary->empty() || boundary->size() > 200)
        return bad("no boundary");
    const std::string delimiter = "--" + *boundary;
    if (body.compare(0, delimiter.size(), delimiter) != 0)
        return bad("the body does not start with the boundary");
    std::vector<FormPart> parts;
    size_t at = delimiter.size();
    for (;;)
    {
        // Whatever follows the closing "--" is ignored. `at` is at most body.size() here, which
        // compare needs, as it throws beyond the end.
        if (body.compare(at, 2, "--") == 0)
            return parts;
        if (body.compare(at, 2, "\r\n") != 0)
            return bad("a boundary line is malformed");
        at += 2;
        const auto head_end = body.find("\r\n\r\n", at);
        if (head_end == std::string::npos)
            return bad("a part has no header end");
        FormPart part;
        size_t line_start = at;
        while (line_start < head_end)
        {
            auto line_end = body.find("\r\n", line_start);
            if (line_end == std::string::npos || line_end > head_end)
                line_end = head_end;
            const std::string line = body.substr(line_start, line_end - line_start);
            const auto colon = line.find(':');
            if (colon != std::string::npos)
            {
                const std::string name = lower(line.substr(0, colon));
                std::string value = line.substr(colon + 1);
                // For a value of only spaces the search gives npos, and erase then clears the
                // whole value.
                value.erase(0, value.find_first_not_of(' '));
                if (name == "content-disposition")
                {
                    part.name = parameter(value, "name").value_or("");
                    // Stays empty when there is no filename, which is how a caller tells a plain
                    // field from a file.
                    part.file_name = parameter(value, "filename");
                }
                else if (name == "content-type")
                    part.content_type = value;
            }
            line_start = line_end + 2;
        }
        const size_t content = head_end + 4;
        // The line break before the boundary belongs to the delimiter, not to the content: with
        // boundary "b", "x\r\n--b" yields the body "x".
        const auto end = body.find("\r\n" + delimiter, content);
        if (end == std::string::npos)
            return bad("a part is not closed by the boundary");
        if (part.name.empty())
            return bad("a part has no name");
        part.body = body.substr(content, end - content);
        parts.push_back(std::move(part));
        // Steps over the line break and the delimiter, so the next round again starts just past a
        // boundary.
        at = end + 2 + delimiter.size();
    }
}

} // namespace lurq::devserver::oss
