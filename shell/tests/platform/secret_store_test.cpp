#include <csignal>
#include <sys/types.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

#include <gio/gio.h>

#include "platform/secret_store.hpp"

namespace lurq::platform
{
namespace
{

namespace fs = std::filesystem;

fs::path make_temp_dir()
{
    std::string pattern = (fs::temp_directory_path() / "lurq-keyring-XXXXXX").string();
    return fs::path(mkdtemp(pattern.data()));
}

void exercise(framework::plugins::SecretBackend& store)
{
    const std::string session = R"({"accessToken":"a.b.c","refreshToken":"r"})";
    EXPECT_EQ(store.get("lurq-test-session").value(), std::nullopt);
    ASSERT_TRUE(store.set("lurq-test-session", session));
    ASSERT_TRUE(store.set("lurq-test-other", "x"));
    EXPECT_EQ(store.get("lurq-test-session").value(), std::optional<std::string>(session));
    ASSERT_TRUE(store.set("lurq-test-session", "replaced"));
    EXPECT_EQ(store.get("lurq-test-session").value(), std::optional<std::string>("replaced"));
    ASSERT_TRUE(store.remove("lurq-test-session"));
    ASSERT_TRUE(store.remove("lurq-test-session"));
    EXPECT_EQ(store.get("lurq-test-session").value(), std::nullopt);
    EXPECT_EQ(store.get("lurq-test-other").value(), std::optional<std::string>("x"));
    ASSERT_TRUE(store.remove("lurq-test-other"));
}

TEST(SecretStore, UsesAnUnlockedKeyringOnTheSessionBus)
{
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr)
    {
        GTEST_SKIP() << "needs a private session bus (scripts/test runs this inside dbus-run-session)";
    }
    const fs::path home = make_temp_dir();
    const std::string env = "HOME='" + home.string() + "' XDG_DATA_HOME='" + (home / "data").string() + "' ";
    const std::string command = "echo -n pw | " + env + "gnome-keyring-daemon --unlock --components=secrets";
    const gchar* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
    gint status = 0;
    ASSERT_TRUE(g_spawn_sync(nullptr, const_cast<gchar**>(argv), nullptr, G_SPAWN_STDOUT_TO_DEV_NULL, nullptr, nullptr,
                             nullptr, nullptr, &status, nullptr));
    // The daemon forks before it claims its name; asking earlier would activate a second, locked one.
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    ASSERT_NE(bus, nullptr);
    bool owned = false;
    for (int i = 0; i < 10000 && !owned; ++i)
    {
        GVariant* reply =
            g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                        "NameHasOwner", g_variant_new("(s)", "org.freedesktop.secrets"),
                                        G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
        gboolean has_owner = FALSE;
        if (reply != nullptr)
        {
            g_variant_get(reply, "(b)", &has_owner);
            g_variant_unref(reply);
        }
        owned = has_owner;
        if (!owned)
        {
            g_usleep(1000);
        }
    }
    ASSERT_TRUE(owned);
    ASSERT_TRUE(SecretServiceStore::service_available());

    auto backend = make_secret_backend("com.mareltrove.overseas.lurq.desktop", home / "fallback");
    ASSERT_NE(dynamic_cast<SecretServiceStore*>(backend.get()), nullptr);
    exercise(*backend);
    EXPECT_FALSE(fs::exists(home / "fallback" / "secure-storage.json"));
    // The daemon keeps its keyring under `home`; stop it with it, so later users of the bus find no half-gone store.
    GVariant* pid =
        g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                    "GetConnectionUnixProcessID", g_variant_new("(s)", "org.freedesktop.secrets"),
                                    G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    if (pid != nullptr)
    {
        guint32 daemon = 0;
        g_variant_get(pid, "(u)", &daemon);
        g_variant_unref(pid);
        if (daemon > 1)
        {
            kill(pid_t(daemon), SIGTERM);
        }
    }
    g_object_unref(bus);
    fs::remove_all(home);
}

TEST(SecretStore, FallsBackToAPrivateFileWithoutASecretService)
{
    // No bus at all, so nothing can be activated either.
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/lurq-test-bus", 1);
    const fs::path home = make_temp_dir();
    auto backend = make_secret_backend("com.mareltrove.overseas.lurq.desktop", home / "lurq");
    ASSERT_NE(dynamic_cast<framework::plugins::FileSecretStore*>(backend.get()), nullptr);
    ASSERT_TRUE(backend->set("session", "secret"));
    struct stat info
    {
    };
    ASSERT_EQ(stat((home / "lurq" / "secure-storage.json").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    exercise(*backend);
    fs::remove_all(home);
}

} // namespace
} // namespace lurq::platform
