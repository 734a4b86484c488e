#include <csignal>
#include <sys/types.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gio/gio.h>

#include "fakes/temp_dir.hpp"
#include "framework/plugins/file_secret_store.hpp"
#include "platform/secret_store.hpp"

namespace lurq::platform
{
namespace
{

namespace fs = std::filesystem;

/// Runs one asynchronous store call to its end on the default main context; the call must not finish before it
/// returns (the event loop goes on while the keyring works).
template <class Value, class Start>
Value await_store(Start start)
{
    std::optional<Value> outcome;
    start([&](Value value) { outcome = std::move(value); });
    EXPECT_FALSE(outcome.has_value()) << "the store answered inside the call";
    for (int i = 0; i < 100000 && !outcome; ++i)
    {
        g_main_context_iteration(nullptr, TRUE);
    }
    return std::move(*outcome);
}

std::optional<std::string> read(framework::plugins::SecretBackend& store, const std::string& name)
{
    auto value = await_store<util::result<std::optional<std::string>>>([&](auto done) { store.get(name, done); });
    EXPECT_TRUE(value.ok()) << value.error().message;
    return value.ok() ? value.value() : std::nullopt;
}

void write(framework::plugins::SecretBackend& store, const std::string& name, const std::string& value)
{
    auto written = await_store<util::result<void>>([&](auto done) { store.set(name, value, done); });
    EXPECT_TRUE(written.ok()) << written.error().message;
}

void erase(framework::plugins::SecretBackend& store, const std::string& name)
{
    auto removed = await_store<util::result<void>>([&](auto done) { store.remove(name, done); });
    EXPECT_TRUE(removed.ok()) << removed.error().message;
}

/// Holds the session bus's secret-service name for one test at a time: the suites run side by side, and a second
/// test's daemon would take the name from the first one's midway. A lock file per bus, held until destroyed.
class SecretServiceNameLock
{
  public:
    SecretServiceNameLock()
    {
        const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        const auto key = std::hash<std::string>{}(bus != nullptr ? bus : "");
        const fs::path file = fs::temp_directory_path() / ("lurq-test-secret-service-" + std::to_string(key) + ".lock");
        m_fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        EXPECT_GE(m_fd, 0) << "cannot open " << file;
        if (m_fd >= 0)
        {
            EXPECT_EQ(flock(m_fd, LOCK_EX), 0);
        }
    }
    ~SecretServiceNameLock()
    {
        if (m_fd >= 0)
        {
            close(m_fd);
        }
    }
    SecretServiceNameLock(const SecretServiceNameLock&) = delete;
    SecretServiceNameLock& operator=(const SecretServiceNameLock&) = delete;

  private:
    int m_fd = -1;
};

/// A gnome-keyring daemon of the test's own under `home`, with an unlocked login keyring as its default
/// collection or with no keyring at all; stopped (with its files) by the destructor, before the bus name's lock
/// goes.
class TestKeyring
{
  public:
    TestKeyring(const fs::path& home, bool login_keyring) : m_home(home)
    {
        const std::string env = "HOME='" + home.string() + "' XDG_DATA_HOME='" + (home / "data").string() + "' ";
        const std::string command = login_keyring
                                        ? "echo -n pw | " + env + "gnome-keyring-daemon --unlock --components=secrets"
                                        : env + "gnome-keyring-daemon --start --components=secrets";
        const gchar* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
        gint status = 0;
        EXPECT_TRUE(g_spawn_sync(nullptr, const_cast<gchar**>(argv), nullptr, G_SPAWN_STDOUT_TO_DEV_NULL, nullptr,
                                 nullptr, nullptr, nullptr, &status, nullptr));
        // The daemon forks before it claims its name; asking earlier would activate a second, locked one.
        m_bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
        for (int i = 0; i < 10000 && m_bus != nullptr && !m_owned; ++i)
        {
            GVariant* reply = g_dbus_connection_call_sync(
                m_bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
                g_variant_new("(s)", "org.freedesktop.secrets"), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, -1,
                nullptr, nullptr);
            gboolean has_owner = FALSE;
            if (reply != nullptr)
            {
                g_variant_get(reply, "(b)", &has_owner);
                g_variant_unref(reply);
            }
            m_owned = has_owner;
            if (!m_owned)
            {
                g_usleep(1000);
            }
        }
    }

    ~TestKeyring()
    {
        // The daemon keeps its keyring under `home`; stop it with it, so later users of the bus find no half-gone
        // store.
        if (m_bus == nullptr)
        {
            return;
        }
        GVariant* pid =
            g_dbus_connection_call_sync(m_bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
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
        g_object_unref(m_bus);
        // The ending daemon removes its own control folder meanwhile.
        std::error_code racing;
        for (int attempt = 0; attempt < 100 && fs::exists(m_home); ++attempt)
        {
            fs::remove_all(m_home, racing);
        }
    }

    bool running() const { return m_owned; }

  private:
    SecretServiceNameLock m_name_lock;
    fs::path m_home;
    GDBusConnection* m_bus = nullptr;
    bool m_owned = false;
};

TEST(SecretStore, UsesAnUnlockedKeyringOnTheSessionBus)
{
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr)
    {
        GTEST_SKIP() << "needs a private session bus (scripts/test runs this inside dbus-run-session)";
    }
    const fs::path home = make_temp_dir("lurq-keyring");
    TestKeyring keyring(home, true);
    ASSERT_TRUE(keyring.running());

    const std::string identifier = "com.mareltrove.overseas.lurq.desktop";
    const fs::path profile_a = home / "profile a";
    const fs::path profile_b = home / "profile b";
    // What a start without a keyring left behind.
    ASSERT_TRUE(framework::plugins::FileSecretStore(profile_a / "secrets" / "secure-storage.json")
                    .write("lurq-test-session", "from the file"));
    {
        auto a = make_secret_backend(identifier, profile_a);
        auto b = make_secret_backend(identifier, profile_b);
        a->prepare();
        EXPECT_EQ(read(*a, "lurq-test-session"), std::optional<std::string>("from the file"));
        EXPECT_EQ(framework::plugins::FileSecretStore(profile_a / "secrets" / "secure-storage.json")
                      .read("lurq-test-session")
                      .value(),
                  std::nullopt)
            << "moved into the keyring";
        EXPECT_EQ(read(*b, "lurq-test-session"), std::nullopt) << "profiles do not share items";
        write(*b, "lurq-test-session", "profile b");
        write(*a, "lurq-test-session", R"({"accessToken":"a.b.c","refreshToken":"r"})");
        EXPECT_EQ(read(*b, "lurq-test-session"), std::optional<std::string>("profile b"));
        EXPECT_EQ(read(*a, "lurq-test-session"),
                  std::optional<std::string>(R"({"accessToken":"a.b.c","refreshToken":"r"})"));
        erase(*a, "lurq-test-session");
        erase(*a, "lurq-test-session");
        EXPECT_EQ(read(*a, "lurq-test-session"), std::nullopt);
        EXPECT_EQ(read(*b, "lurq-test-session"), std::optional<std::string>("profile b"));
        erase(*b, "lurq-test-session");
    }
    EXPECT_FALSE(fs::exists(profile_b / "secrets" / "secure-storage.json")) << "nothing went to a file";
}

TEST(SecretStore, AKeyringWithoutADefaultCollectionTakesNoWritesAndAsksNothing)
{
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr)
    {
        GTEST_SKIP() << "needs a private session bus (scripts/test runs this inside dbus-run-session)";
    }
    const fs::path home = make_temp_dir("lurq-keyring");
    TestKeyring keyring(home, false);
    ASSERT_TRUE(keyring.running());
    const fs::path profile = home / "profile";
    {
        // Storing into the missing default collection would have the keyring prompt for a new keyring and the
        // write wait for that prompt; the value goes to the file instead.
        auto backend = make_secret_backend("com.mareltrove.overseas.lurq.desktop", profile);
        write(*backend, "session", "secret");
        EXPECT_EQ(read(*backend, "session"), std::optional<std::string>("secret"));
    }
    EXPECT_EQ(framework::plugins::FileSecretStore(profile / "secrets" / "secure-storage.json").read("session").value(),
              std::optional<std::string>("secret"));
}

TEST(SecretStore, FallsBackToAPrivateFileWithoutASecretService)
{
    // No bus at all, so nothing can be activated either.
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/lurq-test-bus", 1);
    const fs::path profile = make_temp_dir("lurq-keyring");
    chmod(profile.c_str(), 0755);
    {
        auto backend = make_secret_backend("com.mareltrove.overseas.lurq.desktop", profile);
        write(*backend, "session", "secret");
        EXPECT_EQ(read(*backend, "session"), std::optional<std::string>("secret"));
    }
    struct stat info
    {
    };
    ASSERT_EQ(stat((profile / "secrets" / "secure-storage.json").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(stat((profile / "secrets").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(stat(profile.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0755u) << "the profile folder keeps its mode";
    fs::remove_all(profile);
}

} // namespace
} // namespace lurq::platform
