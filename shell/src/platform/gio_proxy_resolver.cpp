/*
 * Finds out which proxies apply, from the GNOME proxy settings, the GIO resolver and the
 * environment. proxies_for_url answers for one address through GIO, or through a resolver built
 * from the environment when GIO has no usable one. The other methods describe the configuration
 * itself: a fixed proxy, a script address or automatic discovery. Settings are read afresh at each
 * call, so changes take effect without a restart.
 */
#include "platform/gio_proxy_resolver.hpp"

#include <cstdlib>
#include <memory>
#include <vector>

#include <gio/gio.h>

namespace lurq::platform
{
namespace
{

struct ObjectUnref
{
    void operator()(gpointer object) const { g_object_unref(object); }
};
using SettingsPtr = std::unique_ptr<GSettings, ObjectUnref>;

/// The settings of a schema, or nothing when the schema is not installed (g_settings_new would abort then).
SettingsPtr open_settings(const char* schema_id)
{
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (source == nullptr)
        return nullptr;
    GSettingsSchema* schema = g_settings_schema_source_lookup(source, schema_id, TRUE);
    if (schema == nullptr)
        return nullptr;
    // The lookup returned a reference of our own, needed only to prove that the schema exists;
    // g_settings_new finds the schema again by its id.
    g_settings_schema_unref(schema);
    return SettingsPtr(g_settings_new(schema_id));
}

// The key must exist in the schema, since GLib treats an unknown key as a fatal error. GLib's copy
// is freed here.
std::string read_string(GSettings* settings, const char* key)
{
    gchar* value = g_settings_get_string(settings, key);
    std::string text = value != nullptr ? value : "";
    g_free(value);
    return text;
}

struct DesktopProxy
{
    std::string mode;
    std::string autoconfig_url;
};

// Without the schema both fields are empty, which callers treat as neither "manual" nor "auto".
DesktopProxy desktop_proxy()
{
    const auto settings = open_settings("org.gnome.system.proxy");
    if (!settings)
        return {};
    return {read_string(settings.get(), "mode"), read_string(settings.get(), "autoconfig-url")};
}

// The lower-case name wins when both are set. An empty variable counts as unset, so the upper-case
// one is still tried.
std::optional<std::string> environment(const char* lower, const char* upper)
{
    for (const char* name : {lower, upper})
    {
        const char* value = std::getenv(name);
        if (value != nullptr && value[0] != '\0')
            return std::string(value);
    }
    return std::nullopt;
}

std::optional<std::string> environment_proxy(std::string_view scheme)
{
    if (scheme == "https")
        return environment("https_proxy", "HTTPS_PROXY");
    if (scheme == "http")
        return environment("http_proxy", "HTTP_PROXY");
    if (scheme == "socks")
    {
        auto all = environment("all_proxy", "ALL_PROXY");
        if (all && all->rfind("socks", 0) == 0)
            return all;
    }
    return std::nullopt;
}

/// Environment proxy values are often written without a scheme.
std::string as_proxy_uri(const std::string& value)
{
    return value.find("://") == std::string::npos ? "http://" + value : value;
}

/// A resolver built from the environment, for systems where GIO has no working proxy backend.
GProxyResolver* environment_resolver()
{
    const auto all = environment("all_proxy", "ALL_PROXY");
    std::vector<std::string> ignore;
    if (const auto no_proxy = environment("no_proxy", "NO_PROXY"))
    {
        size_t start = 0;
        // Splits at commas and trims spaces: "localhost, .lan," gives "localhost" and ".lan". The
        // empty piece after the last comma is dropped because it holds no character other than a
        // space.
        while (start <= no_proxy->size())
        {
            const size_t comma = no_proxy->find(',', start);
            std::string host = no_proxy->substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            const size_t first = host.find_first_not_of(' ');
            const size_t last = host.find_last_not_of(' ');
            if (first != std::string::npos)
                ignore.push_back(host.substr(first, last - first + 1));
            if (comma == std::string::npos)
                break;
            start = comma + 1;
        }
    }
    // GLib expects a null-terminated array of C strings. The pointers lead into the strings of
    // ignore, so that vector must not change while the list is in use.
    std::vector<gchar*> ignore_list;
    for (auto& host : ignore)
        ignore_list.push_back(host.data());
    ignore_list.push_back(nullptr);
    const std::string default_proxy = all ? as_proxy_uri(*all) : std::string();
    // The all_proxy value is the default for every scheme. Without it the default is null, which
    // means a direct connection.
    GProxyResolver* resolver = g_simple_proxy_resolver_new(all ? default_proxy.c_str() : nullptr,
                                                           ignore.empty() ? nullptr : ignore_list.data());
    // A proxy set for https or http takes precedence over the default for that scheme.
    for (const char* scheme : {"https", "http"})
        if (const auto proxy = environment_proxy(scheme))
            g_simple_proxy_resolver_set_uri_proxy(G_SIMPLE_PROXY_RESOLVER(resolver), scheme,
                                                  as_proxy_uri(*proxy).c_str());
    return resolver;
}

} // namespace

// In manual mode only the desktop settings count: host "proxy" and port 3128 give "proxy:3128",
// while an empty host or port 0 gives nothing, without a look at the environment. A value from the
// environment is returned as written, with or without a scheme.
std::optional<std::string> GioProxyResolver::configured_proxy(std::string_view scheme)
{
    const DesktopProxy desktop = desktop_proxy();
    if (desktop.mode == "manual")
    {
        const auto settings = open_settings(("org.gnome.system.proxy." + std::string(scheme)).c_str());
        if (!settings)
            return std::nullopt;
        const std::string host = read_string(settings.get(), "host");
        const int port = g_settings_get_int(settings.get(), "port");
        if (host.empty() || port <= 0)
            return std::nullopt;
        return host + ":" + std::to_string(port);
    }
    // With automatic configuration the script decides; otherwise the environment speaks for the desktop.
    if (desktop.mode == "auto")
        return std::nullopt;
    return environment_proxy(scheme);
}

std::optional<std::string> GioProxyResolver::autoconfig_url()
{
    const DesktopProxy desktop = desktop_proxy();
    if (desktop.mode != "auto" || desktop.autoconfig_url.empty())
        return std::nullopt;
    return desktop.autoconfig_url;
}

// Automatic mode without a script address means discovery. With an address, autoconfig_url returns
// it and this is false, so the two never both apply.
bool GioProxyResolver::auto_discovery_enabled()
{
    const DesktopProxy desktop = desktop_proxy();
    return desktop.mode == "auto" && desktop.autoconfig_url.empty();
}

util::result<std::string> GioProxyResolver::proxies_for_url(const std::string& url)
{
    GProxyResolver* resolver = g_proxy_resolver_get_default();
    // Owns only the resolver built here; the default one belongs to GIO and must not be released.
    // It is declared outside the if block so that it lives through the lookup.
    std::unique_ptr<GProxyResolver, ObjectUnref> fallback;
    if (resolver == nullptr || !g_proxy_resolver_is_supported(resolver))
    {
        fallback.reset(environment_resolver());
        resolver = fallback.get();
    }
    GError* error = nullptr;
    gchar** proxies = g_proxy_resolver_lookup(resolver, url.c_str(), nullptr, &error);
    // A null list is the sign of failure. GLib's message is dropped, and the caller gets one fixed
    // error.
    if (proxies == nullptr)
    {
        if (error != nullptr)
            g_error_free(error);
        return util::make_error("resolver_failed", "the system proxy resolver failed");
    }
    std::string joined;
    // Joins the entries in the resolver's order, which is the order of preference: "a" and "b"
    // become "a,b". CurlHttpClient::get splits the list again.
    for (gchar** proxy = proxies; *proxy != nullptr; ++proxy)
    {
        if (proxy != proxies)
            joined += ',';
        joined += *proxy;
    }
    g_strfreev(proxies);
    return joined;
}

} // namespace lurq::platform
