/*
 * Sends notifications over a private D-Bus session bus to a small Python server started by the
 * test, then compares what the server recorded and which clicks and closings come back. It begins
 * without a server to check the unavailable answer, and goes on with the same notifier once the
 * server owns the name. Signals arrive through the GLib main context, so the test has to iterate
 * it before judging them.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include <csignal>
#include <gio/gio.h>
#include <nlohmann/json.hpp>

#include "platform/gio_notifier.hpp"
#include "platform/main_loop.hpp"

namespace lurq::platform
{
namespace
{

namespace fs = std::filesystem;

using testing::iterate_until;

// The question goes to the bus daemon itself, so asking does not start a notification service. A
// failed call counts as no owner.
bool name_has_owner(GDBusConnection* bus, const char* name)
{
    GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", "NameHasOwner", g_variant_new("(s)", name),
                                                  G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    gboolean owned = FALSE;
    if (reply != nullptr)
    {
        g_variant_get(reply, "(b)", &owned);
        g_variant_unref(reply);
    }
    return owned;
}

// Expects one JSON value per line. A missing file gives no lines, and a malformed line throws.
std::vector<nlohmann::json> recorded(const fs::path& file)
{
    std::vector<nlohmann::json> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
    {
        lines.push_back(nlohmann::json::parse(line));
    }
    return lines;
}

TEST(GioNotifier, SendsToTheSessionServiceAndHearsClicks)
{
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr)
    {
        GTEST_SKIP() << "needs a private session bus (scripts/test runs this inside dbus-run-session)";
    }
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    ASSERT_NE(bus, nullptr);
    // Another server would receive the messages instead of the test's own, and the first checks
    // need the name to be free.
    ASSERT_FALSE(name_has_owner(bus, "org.freedesktop.Notifications")) << "another notification server runs here";

    GioNotifier notifier("com.example.lurq", "com.example.lurq");
    EXPECT_FALSE(notifier.available());
    auto refused = notifier.send({"Lurq", "no service"});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, "unavailable");

    const fs::path record = fs::temp_directory_path() / ("lurq-notifications-" + std::to_string(getpid()) + ".jsonl");
    const std::string script = fs::path(__FILE__).parent_path() / "servers" / "notification_server.py";
    // Debian's interpreter: python3-dbus and python3-gi are installed for it.
    const gchar* argv[] = {"/usr/bin/python3", script.c_str(), record.c_str(), "markup", nullptr};
    GPid server = 0;
    // The flag leaves the child for the test to look after, which signals it by this process id at
    // the end.
    ASSERT_TRUE(g_spawn_async(nullptr, const_cast<gchar**>(argv), nullptr, G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr,
                              &server, nullptr));
    // Spawning returns before the script has claimed its name, so sending has to wait for that.
    ASSERT_TRUE(iterate_until([&] { return name_has_owner(bus, "org.freedesktop.Notifications"); }));

    EXPECT_TRUE(notifier.available());
    std::vector<std::uint32_t> activated;
    std::vector<std::uint32_t> closed;
    // The first click's handler throws: the signal comes from GDBus, so that must neither end the process nor
    // stop later clicks.
    notifier.set_events({[&](std::uint32_t id)
                         {
                             // Recorded before the throw, so the click whose handler fails is
                             // counted too.
                             activated.push_back(id);
                             if (activated.size() == 1)
                             {
                                 throw std::runtime_error("the click handler failed");
                             }
                         },
                         [&](std::uint32_t id) { closed.push_back(id); }});
    // The server announces body markup, so markup characters must arrive escaped.
    const struct
    {
        const char* title;
        const char* body;
        const char* received_body;
    } cases[] = {
        {"Lurq", "Anna: hello", "Anna: hello"},
        {"Ünïcode ✓", "line\nbreak \u2028 <b>tag</b> & co \"q\" 'a'",
         "line\nbreak \u2028 &lt;b&gt;tag&lt;/b&gt; &amp; co \"q\" 'a'"},
        {"", "", ""},
    };
    std::vector<std::uint32_t> ids;
    for (const auto& c : cases)
    {
        auto id = notifier.send({c.title, c.body});
        ASSERT_TRUE(id) << id.error().message;
        ids.push_back(*id);
    }
    // Read straight after the last send, so the server has to write each line before it answers.
    auto lines = recorded(record);
    ASSERT_EQ(lines.size(), std::size(cases));
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        EXPECT_EQ(lines[i]["app_name"], "com.example.lurq");
        EXPECT_EQ(lines[i]["desktop_entry"], "com.example.lurq");
        // In the notification protocol -1 leaves the display time to the server.
        EXPECT_EQ(lines[i]["timeout"], -1);
        EXPECT_EQ(lines[i]["summary"], cases[i].title);
        EXPECT_EQ(lines[i]["body"], cases[i].received_body);
        // Actions are a flat list of key and label pairs; the key "default" stands for a click on
        // the notification itself.
        EXPECT_EQ(lines[i]["actions"], nlohmann::json::array({"default", "Open"}));
    }

    // Clicks on the second and third notification, an action that is not "default", and an id that is not ours.
    for (auto [id, action] : {std::pair{ids[1], "default"}, std::pair{ids[0], "other"}, std::pair{999u, "default"},
                              std::pair{ids[2], "default"}})
    {
        // InvokeAction belongs to the test server's own interface and makes it signal a click. The
        // two rows that must be ignored sit between the valid ones, so once the last click has
        // arrived they have had their turn.
        GVariant* reply = g_dbus_connection_call_sync(
            bus, "org.freedesktop.Notifications", "/org/freedesktop/Notifications", "org.lurq.Test", "InvokeAction",
            g_variant_new("(us)", id, action), nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
        ASSERT_NE(reply, nullptr);
        g_variant_unref(reply);
    }
    EXPECT_TRUE(iterate_until([&] { return activated.size() >= 2; }));
    // Let every signal arrive before judging.
    g_dbus_connection_flush_sync(bus, nullptr, nullptr);
    iterate_until([] { return g_main_context_pending(nullptr) == FALSE; });
    EXPECT_EQ(activated, (std::vector<std::uint32_t>{ids[1], ids[2]}));

    // Closings are reported for our ids only, and a closed notification's click is no longer ours.
    auto call_server = [&](const char* interface, const char* method, GVariant* args)
    {
        // The call takes over the floating argument variant, so the callers below do not unref it.
        GVariant* reply =
            g_dbus_connection_call_sync(bus, "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                                        interface, method, args, nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
        ASSERT_NE(reply, nullptr);
        g_variant_unref(reply);
    };
    // The foreign id goes first: when the closing of ids[0] has arrived, a wrongly reported 999
    // would already be in the list.
    call_server("org.freedesktop.Notifications", "CloseNotification", g_variant_new("(u)", 999u));
    call_server("org.freedesktop.Notifications", "CloseNotification", g_variant_new("(u)", ids[0]));
    EXPECT_TRUE(iterate_until([&] { return !closed.empty(); }));
    // This notification has only had the action "other" so far, so a click accepted now would
    // appear as a third entry in the activated list.
    call_server("org.lurq.Test", "InvokeAction", g_variant_new("(us)", ids[0], "default"));
    g_dbus_connection_flush_sync(bus, nullptr, nullptr);
    iterate_until([] { return g_main_context_pending(nullptr) == FALSE; });
    EXPECT_EQ(closed, std::vector<std::uint32_t>{ids[0]});
    EXPECT_EQ(activated, (std::vector<std::uint32_t>{ids[1], ids[2]}));

    kill(server, SIGTERM);
    g_spawn_close_pid(server);
    g_object_unref(bus);
    fs::remove(record);
}

} // namespace
} // namespace lurq::platform
