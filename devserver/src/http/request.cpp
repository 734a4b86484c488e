/*
 * Looks up request headers and query values and translates between URL text and plain text.
 * split_target fills the path and query that query_value later reads, decoding names and values on
 * the way but leaving the path as it came.
 */
#include "http/request.hpp"

#include <cctype>

namespace lurq::devserver::http
{

std::string Request::header(std::string_view name) const
{
    std::string key(name);
    for (auto& c : key)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    auto it = headers.find(key);
    // An absent header and an empty one both give an empty text, so callers cannot tell them
    // apart.
    return it == headers.end() ? std::string() : it->second;
}

std::optional<std::string> Request::query_value(std::string_view name) const
{
    auto it = query.find(std::string(name));
    if (it == query.end())
        return std::nullopt;
    return it->second;
}

std::optional<std::string> form_decode(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c == '+')
            out += ' ';
        else if (c == '%')
        {
            // Both digits must lie inside the text, so "%4" at the end is refused. Checking them
            // first also keeps stoi from throwing; "%41" then gives "A".
            if (i + 2 >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i + 1])) ||
                !std::isxdigit(static_cast<unsigned char>(text[i + 2])))
                return std::nullopt;
            out += char(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        }
        else
            out += c;
    }
    return out;
}

std::string url_encode(std::string_view text)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    // Unsigned, so that c >> 4 stays within 0 to 15 as an index. A space becomes "%20", not the
    // "+" that form_decode also reads.
    for (unsigned char c : text)
    {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~')
            out += char(c);
        else
        {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

void split_target(std::string_view target, Request& request)
{
    const auto question = target.find('?');
    request.path = std::string(target.substr(0, question));
    // Cleared before the early return, so a reused Request keeps no values from its former target.
    request.query.clear();
    if (question == std::string_view::npos)
        return;
    std::string_view rest = target.substr(question + 1);
    const auto hash = rest.find('#');
    rest = rest.substr(0, hash);
    while (!rest.empty())
    {
        const auto amp = rest.find('&');
        const std::string_view pair = rest.substr(0, amp);
        // The npos case needs its own branch: npos + 1 is 0, and the loop would read the same pair
        // forever.
        rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
        if (pair.empty())
            continue;
        // Splits at the first "=", so "x=a=b" gives "x" and "a=b"; a name without "=" gets an
        // empty value.
        const auto eq = pair.find('=');
        auto name = form_decode(pair.substr(0, eq));
        auto value = form_decode(eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1));
        // A pair with a broken escape is dropped and the others are kept.
        if (name && value)
            request.query.emplace(std::move(*name), std::move(*value));
    }
}

} // namespace lurq::devserver::http
