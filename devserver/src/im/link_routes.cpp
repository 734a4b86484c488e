// The link check a client asks before it opens a link from a message.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "app/app.hpp"
#include "app/areas.hpp"
#include "http/params.hpp"
#include "im/settings.hpp"

namespace lurq::devserver::im
{
namespace
{

using app::Access;
using app::Context;

/// The lower-case host of an http(s) address; empty for anything else.
std::string host_of(const std::string& url)
{
    std::string rest;
    for (const char* scheme : {"https://", "http://"})
    {
        // The size test comes first because std::equal reads as many characters of the address as
        // the scheme has. At least one character must follow the scheme.
        if (url.size() > std::strlen(scheme) &&
            std::equal(scheme, scheme + std::strlen(scheme), url.begin(),
                       [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); }))
            rest = url.substr(std::strlen(scheme));
    }
    // Cuts at the first path, query or fragment mark. An authority with "@" is refused, since the
    // part before it can look like a host.
    const std::string authority = rest.substr(0, rest.find_first_of("/?#"));
    if (authority.empty() || authority.find('@') != std::string::npos)
        return {};
    std::string host = authority.substr(0, authority.rfind(':') == std::string::npos || authority.front() == '['
                                               ? authority.size()
                                               : authority.rfind(':'));
    for (auto& c : host)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return host;
}

// An entry covers its own host and the subdomains below it. For "example.com", the host
// "a.example.com" matches because a dot precedes the suffix, while "badexample.com" does not. The
// comparison is exact and host_of gives lower case, so entries must be lower-case too.
bool listed(const std::vector<std::string>& hosts, const std::string& host)
{
    return std::any_of(hosts.begin(), hosts.end(),
                       [&](const std::string& entry)
                       {
                           return host == entry ||
                                  (host.size() > entry.size() &&
                                   host.compare(host.size() - entry.size(), entry.size(), entry) == 0 &&
                                   host[host.size() - entry.size() - 1] == '.');
                       });
}

http::Response link_check(Context& context)
{
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    auto url = http::required_string(*body, "url", 4096);
    auto message = http::optional_string(*body, "messageId", 64);
    if (!url || !message)
        return http::fail(!url ? url.error() : message.error());
    const std::string host = host_of(*url);
    const ImSettings settings = load_settings(context.app.db());
    // An address without a usable host is answered with allow false, not with an error. The deny
    // list wins, because the allow list is consulted only for hosts that passed it.
    bool allow = !host.empty() && !listed(settings.link_deny, host);
    // An empty allow list means no restriction; once it has an entry, only listed hosts pass.
    if (allow && !settings.link_allow.empty())
        allow = listed(settings.link_allow, host);
    return http::ok({{"allow", allow}});
}

void install(app::App&, app::Router& api, app::Router&)
{
    api.add("POST", "/api/im/link-check", Access::user, link_check);
}

LURQ_DEVSERVER_AREA("im-links", install);

} // namespace
} // namespace lurq::devserver::im
