/*
 * Checks which proxy answers GioProxyResolver gives for combinations of GNOME proxy settings and
 * environment variables. Each row writes the settings through apply, sets its variables, builds a
 * fresh resolver and compares the answers before removing the variables. The memory backend has to
 * be chosen before GSettings is first used, so that the writes do not reach the user's real
 * settings. Where the desktop schema is not installed the tests skip.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>

#include <gio/gio.h>

#include "platform/gio_proxy_resolver.hpp"

namespace lurq::platform
{
namespace
{

// An empty autoconfig_url together with mode "auto" stands for automatic discovery.
struct DesktopSettings
{
    const char* mode;
    const char* autoconfig_url;
    const char* https_host;
    int https_port;
};

/// Writes the desktop proxy settings into the in-memory settings backend; false when the schema is missing.
bool apply(const DesktopSettings& desktop)
{
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    // The lookup comes first because g_settings_new aborts the whole process when a schema is
    // missing. TRUE extends the search to the parent sources.
    GSettingsSchema* schema =
        source ? g_settings_schema_source_lookup(source, "org.gnome.system.proxy", TRUE) : nullptr;
    if (schema == nullptr)
        return false;
    // The reference was needed only to learn that the schema exists.
    g_settings_schema_unref(schema);
    GSettings* proxy = g_settings_new("org.gnome.system.proxy");
    GSettings* https = g_settings_new("org.gnome.system.proxy.https");
    g_settings_set_string(proxy, "mode", desktop.mode);
    g_settings_set_string(proxy, "autoconfig-url", desktop.autoconfig_url);
    g_settings_set_string(https, "host", desktop.https_host);
    g_settings_set_int(https, "port", desktop.https_port);
    // Blocks until pending writes have been handed to the backend.
    g_settings_sync();
    g_object_unref(https);
    g_object_unref(proxy);
    return true;
}

TEST(GioProxyResolver, ReadsTheDesktopSettingsAndTheEnvironment)
{
    ::setenv("GSETTINGS_BACKEND", "memory", 1);
    struct Case
    {
        const char* name;
        DesktopSettings desktop;
        std::map<std::string, std::string> env;
        std::optional<std::string> https;
        std::optional<std::string> socks;
        std::optional<std::string> autoconfig;
        bool discovery;
    };
    // Manual settings beat the environment, which is read only when the desktop mode is "none".
    // all_proxy fills the socks answer only if its value is a socks URL, and in mode "auto" even a
    // set https_proxy is ignored.
    const Case cases[] = {
        {"manual https",
         {"manual", "", "proxy.lan", 3128},
         {{"https_proxy", "http://env:1"}},
         "proxy.lan:3128",
         std::nullopt,
         std::nullopt,
         false},
        {"no desktop proxy, environment",
         {"none", "", "", 0},
         {{"https_proxy", "http://env:1"}, {"all_proxy", "socks5://s:2"}},
         "http://env:1",
         "socks5://s:2",
         std::nullopt,
         false},
        {"all_proxy that is not socks",
         {"none", "", "", 0},
         {{"ALL_PROXY", "http://a:3"}},
         std::nullopt,
         std::nullopt,
         std::nullopt,
         false},
        {"configuration script",
         {"auto", "http://wpad/p.pac", "", 0},
         {{"https_proxy", "http://env:1"}},
         std::nullopt,
         std::nullopt,
         "http://wpad/p.pac",
         false},
        {"discovery", {"auto", "", "", 0}, {}, std::nullopt, std::nullopt, std::nullopt, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (!apply(c.desktop))
            GTEST_SKIP() << "the desktop proxy schema is not installed";
        for (const auto& [name, value] : c.env)
            ::setenv(name.c_str(), value.c_str(), 1);
        GioProxyResolver resolver;
        EXPECT_EQ(resolver.configured_proxy("https"), c.https);
        EXPECT_EQ(resolver.configured_proxy("socks"), c.socks);
        EXPECT_EQ(resolver.autoconfig_url(), c.autoconfig);
        EXPECT_EQ(resolver.auto_discovery_enabled(), c.discovery);
        for (const auto& [name, value] : c.env)
            ::unsetenv(name.c_str());
    }
}

TEST(GioProxyResolver, ListsADirectConnectionWhenNothingIsConfigured)
{
    ::setenv("GSETTINGS_BACKEND", "memory", 1);
    // Both spellings are cleared, since a proxy in the environment of the test run would otherwise
    // take the place of the direct connection.
    for (const char* name : {"https_proxy", "HTTPS_PROXY", "http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"})
        ::unsetenv(name);
    if (!apply({"none", "", "", 0}))
        GTEST_SKIP() << "the desktop proxy schema is not installed";
    const auto proxies = GioProxyResolver().proxies_for_url("https://oauth2.example/token");
    ASSERT_TRUE(proxies);
    EXPECT_EQ(*proxies, "direct://");
}

} // namespace
} // namespace lurq::platform
