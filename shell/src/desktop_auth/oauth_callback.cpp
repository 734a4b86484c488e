/*
 * Judges the raw HTTP request that a browser sends back at the end of a sign-in and builds the
 * reply to it. parse_oauth_callback splits the text into lines, checks the request line, Host,
 * path and state in turn, and only then reads the error or the code. Each failed check returns the
 * default outcome, which is invalid_callback. split and trim return views into the request, so it
 * must stay alive during the call; the returned code is a copy.
 */
#include "desktop_auth/oauth_callback.hpp"

#include <cstring>
#include <netinet/in.h>
#include <optional>
#include <vector>

#include <curl/curl.h>

#include "desktop_auth/form_urlencoded.hpp"

namespace lurq::desktop_auth
{
namespace
{

// Returns at least one part, so the caller may take front() even for an empty request.
// Neighbouring separators give an empty part: "a,,b" split at "," yields "a", "" and "b". The
// separator must not be empty, or the loop would never end.
std::vector<std::string_view> split(std::string_view text, std::string_view separator)
{
    std::vector<std::string_view> parts;
    for (;;)
    {
        const size_t at = text.find(separator);
        if (at == std::string_view::npos)
        {
            parts.push_back(text);
            return parts;
        }
        parts.push_back(text.substr(0, at));
        text.remove_prefix(at + separator.size());
    }
}

bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view trim(std::string_view text)
{
    while (!text.empty() && is_space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && is_space(text.back()))
        text.remove_suffix(1);
    return text;
}

char lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

bool is_host_header(std::string_view line)
{
    const size_t colon = line.find(':');
    return colon == 4 && lower(line[0]) == 'h' && lower(line[1]) == 'o' && lower(line[2]) == 's' &&
           lower(line[3]) == 't';
}

/// The URL's path, or nothing when "http://" + host + target is not a URL.
std::optional<std::string> url_path(const std::string& url)
{
    CURLU* handle = curl_url();
    if (handle == nullptr)
        return std::nullopt;
    std::optional<std::string> path;
    char* text = nullptr;
    if (curl_url_set(handle, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
        curl_url_get(handle, CURLUPART_PATH, &text, 0) == CURLUE_OK)
        path = text;
    // Runs whether or not the calls above succeeded: curl_free accepts a null pointer, and path
    // already holds its own copy of the text.
    curl_free(text);
    curl_url_cleanup(handle);
    return path;
}

/// The value of the only pair with key, when exactly one pair has it and its value is not empty.
std::optional<std::string> single_value(const FormPairs& pairs, std::string_view key)
{
    const std::string* found = nullptr;
    for (const auto& pair : pairs)
    {
        if (pair.first != key)
            continue;
        if (found != nullptr)
            return std::nullopt;
        found = &pair.second;
    }
    if (found == nullptr || found->empty())
        return std::nullopt;
    return *found;
}

bool has_key(const FormPairs& pairs, std::string_view key)
{
    for (const auto& pair : pairs)
        if (pair.first == key)
            return true;
    return false;
}

CallbackOutcome invalid()
{
    return {};
}

} // namespace

CallbackOutcome parse_oauth_callback(std::string_view request, const CallbackExpectation& expected)
{
    if (request.size() > k_max_callback_request)
        return invalid();

    const auto lines = split(request, "\r\n");
    const auto request_line = split(lines.front(), " ");
    // Exactly three parts are needed, so a doubled space, which adds an empty part, is rejected
    // too.
    if (request_line.size() != 3 || request_line[0] != "GET" || request_line[2] != "HTTP/1.1")
        return invalid();
    const std::string_view target = request_line[1];
    // The target is appended straight to the host below; without a leading slash it could run into
    // the host or port and change what the URL names.
    if (target.empty() || target.front() != '/')
        return invalid();

    int host_lines = 0;
    std::string_view host_value;
    for (size_t i = 1; i < lines.size(); ++i)
    {
        if (!is_host_header(lines[i]))
            continue;
        ++host_lines;
        host_value = trim(lines[i].substr(5));
    }
    if (host_lines != 1 || host_value != expected.host)
        return invalid();

    // Anything after "#" would be a fragment, which a browser never sends; its presence alone rejects.
    if (target.find('#') != std::string_view::npos)
        return invalid();
    const auto path = url_path("http://" + expected.host + std::string(target));
    if (!path || *path != expected.redirect_path)
        return invalid();

    const size_t question = target.find('?');
    const FormPairs pairs =
        form_decode(question == std::string_view::npos ? std::string_view{} : target.substr(question + 1));
    const auto state = single_value(pairs, "state");
    // State is matched before error or code is looked at, so a request without the right state
    // can't end the sign-in as cancelled or denied.
    if (!state || *state != expected.state)
        return invalid();

    if (const auto error = single_value(pairs, "error"))
    {
        if (has_key(pairs, "code"))
            return invalid();
        return {*error == "access_denied" ? CallbackKind::cancelled : CallbackKind::provider_denied, {}};
    }
    // single_value also gives nothing for a repeated or empty error, so a key still present here
    // means a malformed callback rather than one without an error.
    if (has_key(pairs, "error"))
        return invalid();
    auto code = single_value(pairs, "code");
    if (!code)
        return invalid();
    return {CallbackKind::authorization_code, std::move(*code)};
}

std::string callback_reply(CallbackKind kind)
{
    const bool ok = kind != CallbackKind::invalid_callback;
    const std::string_view status = ok ? "200 OK" : "400 Bad Request";
    const std::string_view body =
        ok ? "You can close this tab and return to Lurq." : "Invalid sign-in callback. Return to Lurq and try again.";
    std::string reply = "HTTP/1.1 ";
    reply += status;
    reply += "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: ";
    reply += std::to_string(body.size());
    reply += "\r\nCache-Control: no-store\r\nReferrer-Policy: no-referrer\r\nContent-Security-Policy: default-src "
             "'none'\r\nConnection: close\r\n\r\n";
    reply += body;
    return reply;
}

bool is_loopback_peer(const sockaddr* address, socklen_t length)
{
    if (address == nullptr)
        return false;
    if (address->sa_family == AF_INET && length >= socklen_t(sizeof(sockaddr_in)))
    {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(address);
        return (ntohl(v4->sin_addr.s_addr) >> 24) == 127;
    }
    if (address->sa_family == AF_INET6 && length >= socklen_t(sizeof(sockaddr_in6)))
    {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(address);
        return std::memcmp(&v6->sin6_addr, &in6addr_loopback, sizeof(in6_addr)) == 0;
    }
    return false;
}

bool is_valid_utf8(std::string_view text)
{
    size_t i = 0;
    while (i < text.size())
    {
        const auto b0 = static_cast<unsigned char>(text[i]);
        if (b0 < 0x80)
        {
            ++i;
            continue;
        }
        size_t extra = 0;
        unsigned min = 0;
        unsigned cp = 0;
        // For E2 82 AC the lead gives cp 0x2 and min 0x800; the two continuation bytes take cp to
        // 0x82 and then 0x20AC, which passes. E0 80 80 ends at 0, below 0x800, and is refused as
        // overlong. C0 and C1 are left out as leads because they could only start overlong forms.
        if (b0 >= 0xC2 && b0 <= 0xDF)
            extra = 1, min = 0x80, cp = b0 & 0x1F;
        else if (b0 >= 0xE0 && b0 <= 0xEF)
            extra = 2, min = 0x800, cp = b0 & 0x0F;
        else if (b0 >= 0xF0 && b0 <= 0xF4)
            extra = 3, min = 0x10000, cp = b0 & 0x07;
        else
            return false;
        // i + extra is the index of the sequence's last byte, so a text cut off in mid-character
        // fails here before the loop could read past its end.
        if (i + extra >= text.size())
            return false;
        for (size_t k = 1; k <= extra; ++k)
        {
            const auto b = static_cast<unsigned char>(text[i + k]);
            if ((b & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (b & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

} // namespace lurq::desktop_auth
