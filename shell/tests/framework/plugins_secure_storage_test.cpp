/*
 * Tests secret storage from the bottom up: a file store on real temporary folders, a store that
 * prefers a keyring and falls back on that file, and the page commands on top of a backend. The
 * file tests look at contents and folder modes on disk. FakeKeyring answers at once or holds its
 * completions until release() is called, which lets the last test inspect the state between a call
 * and its answer.
 */
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <sys/stat.h>

#include "fakes/temp_dir.hpp"
#include "framework/plugins/file_secret_store.hpp"
#include "framework/plugins/keyring_first_store.hpp"
#include "framework/plugins/secure_storage.hpp"

namespace lurq::framework::plugins
{
namespace
{

namespace fs = std::filesystem;

// Returns only the permission bits of a path, without the file type, so the result can be compared
// with values such as 0700. stat follows links, so a link reports the mode of its target.
mode_t mode_of(const fs::path& path)
{
    // The struct keyword is required because the function stat hides the type of the same name.
    struct stat info
    {
    };
    stat(path.c_str(), &info);
    return info.st_mode & 0777;
}

TEST(FileSecretStore, KeepsValuesInAFileOfItsOwnFolderAndLeavesTheProfileFolderAlone)
{
    const fs::path profile = make_temp_dir("lurq-secrets");
    chmod(profile.c_str(), 0755); // a folder the user named with --data-dir
    // The store's folder sits one level below the profile, so it can be locked down without
    // touching the folder the user chose.
    const fs::path file = profile / "secrets" / "secure-storage.json";
    {
        FileSecretStore store(file);
        // A file that does not exist yet is not an error: the read succeeds and holds no value.
        EXPECT_EQ(store.read("brivane.auth.session.v2").value(), std::nullopt);
        EXPECT_FALSE(fs::exists(file.parent_path())) << "reading creates nothing";
        ASSERT_TRUE(store.write("brivane.auth.session.v2", R"({"accessToken":"a\u2028"})"));
        ASSERT_TRUE(store.write("other", "x"));
        EXPECT_EQ(store.erase("other").value(), true);
        // erase succeeds either way; its value says whether there was something to remove.
        EXPECT_EQ(store.erase("never-set").value(), false);
    }
    // Loosens the folder behind the store's back, to show that it is tightened again by the time
    // the next write is done.
    chmod(file.parent_path().c_str(), 0755);
    // A second store on the same path starts without the first one's state, so the values checked
    // below must come from disk.
    FileSecretStore reopened(file);
    ASSERT_TRUE(reopened.write("again", "y"));
    EXPECT_EQ(reopened.read("brivane.auth.session.v2").value(),
              std::optional<std::string>(R"({"accessToken":"a\u2028"})"));
    EXPECT_EQ(reopened.read("other").value(), std::nullopt);
    EXPECT_EQ(mode_of(file), 0600u);
    EXPECT_EQ(mode_of(file.parent_path()), 0700u) << "its own folder goes back to 0700";
    EXPECT_EQ(mode_of(profile), 0755u) << "the profile folder keeps its mode";
    // One entry means that the writes left no temporary or other extra file beside the secrets.
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);
    fs::remove_all(profile);
}

TEST(FileSecretStore, RefusesALinkInPlaceOfItsFolderAndADamagedFile)
{
    const fs::path root = make_temp_dir("lurq-secrets");
    fs::create_directory(root / "elsewhere");
    chmod((root / "elsewhere").c_str(), 0755);
    // The folder the store would use is a link to another folder. Following it would put secrets
    // there and change that folder's mode.
    fs::create_directory_symlink(root / "elsewhere", root / "secrets");
    FileSecretStore linked(root / "secrets" / "secure-storage.json");
    auto written = linked.write("a", "b");
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().code, "storage_failed");
    // The target keeps both its mode and its emptiness, so the refusal came before anything was
    // changed through the link.
    EXPECT_EQ(mode_of(root / "elsewhere"), 0755u);
    EXPECT_TRUE(fs::is_empty(root / "elsewhere"));

    fs::create_directory(root / "damaged");
    // The temporary stream is destroyed at the end of this statement, so the text is on disk
    // before the store reads it.
    std::ofstream(root / "damaged" / "s.json") << "{not json";
    FileSecretStore damaged(root / "damaged" / "s.json");
    auto read = damaged.read("a");
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().code, "storage_failed");
    // Writing has to fail as well: treating the unreadable file as empty would replace whatever it
    // still holds.
    EXPECT_FALSE(damaged.write("a", "b"));
    fs::remove_all(root);
}

TEST(FileSecretStore, TakesOverTheFileAnEarlierVersionKeptInTheProfileFolder)
{
    const fs::path profile = make_temp_dir("lurq-secrets");
    std::ofstream(profile / "secure-storage.json") << R"({"session":"kept"})";
    // The second path is the older location. Its content must be readable through the store, and
    // the old file must be gone once the first read is done.
    FileSecretStore store(profile / "secrets" / "secure-storage.json", profile / "secure-storage.json");
    EXPECT_EQ(store.read("session").value(), std::optional<std::string>("kept"));
    EXPECT_FALSE(fs::exists(profile / "secure-storage.json"));
    EXPECT_EQ(mode_of(profile / "secrets"), 0700u);
    fs::remove_all(profile);
}

/// A keyring double: answers from a map, or "unavailable" while it is away; completions can be held back to
/// show the order in which calls reach it.
class FakeKeyring : public SecretBackend
{
  public:
    void get(const std::string& name, ReadDone done) override
    {
        // Logged on arrival, before the completion runs or is held, so the log shows the order of
        // calls and not of answers.
        log.push_back("get " + name);
        // name and done are captured by copy because a held step may run long after the caller's
        // references have ended. Availability is checked inside the step, so it is the state at
        // completion that counts.
        complete(
            [this, name, done]
            {
                if (!available)
                {
                    return done(util::make_error("unavailable", "no keyring"));
                }
                auto found = items.find(name);
                // A name that is not stored is a successful answer without a value, unlike the
                // error given while the keyring is away. KeyringFirstStore has to tell the two
                // apart.
                done(found == items.end() ? std::optional<std::string>() : std::optional<std::string>(found->second));
            });
    }
    void set(const std::string& name, const std::string& value, WriteDone done) override
    {
        log.push_back("set " + name + "=" + value);
        complete(
            [this, name, value, done]
            {
                // refuse_writes affects set alone, so a keyring can be readable and still not
                // accept a value.
                if (!available || refuse_writes)
                {
                    return done(util::make_error("unavailable", "no keyring"));
                }
                items[name] = value;
                done(util::success());
            });
    }
    void remove(const std::string& name, WriteDone done) override
    {
        log.push_back("remove " + name);
        complete(
            [this, name, done]
            {
                if (!available)
                {
                    return done(util::make_error("unavailable", "no keyring"));
                }
                items.erase(name);
                done(util::success());
            });
    }
    /// Runs the completions held so far, oldest first (not those the calls they answer start).
    void release()
    {
        // The queue is emptied before any step runs. A step may cause a new call that is held
        // again; it then goes into the fresh queue and waits for the next release(), and the loop
        // is not disturbed.
        auto due = std::move(held);
        held.clear();
        for (auto& next : due)
        {
            next();
        }
    }

    bool available = true;
    bool refuse_writes = false;
    bool hold = false;
    std::map<std::string, std::string> items;
    std::vector<std::string> log;
    std::deque<std::function<void()>> held;

  private:
    void complete(std::function<void()> step)
    {
        if (hold)
        {
            held.push_back(std::move(step));
        }
        else
        {
            step();
        }
    }
};

TEST(KeyringFirstStore, AsksTheKeyringFirstAndMovesWhatOnlyTheFileHasIntoIt)
{
    struct Case
    {
        const char* name;
        bool available;      // the keyring answers
        bool refuse_writes;  // it answers reads but refuses to store
        const char* keyring; // what it holds under "s" before the call (null: nothing)
        const char* file;    // what the file holds under "s" before the call (null: nothing)
        const char* call;    // "get", "set" (to "new") or "remove"
        const char* answer;  // a get's value ("-": none)
        const char* keyring_after;
        const char* file_after;
    };
    // An entry in the file wins over the keyring, because the file receives a value only when the
    // keyring could not take it and is therefore the newer one. With "old" in the keyring and "f"
    // in the file, a get answers "f", moves it to the keyring and clears the file. If the keyring
    // refuses the move, the value stays in the file and is still returned.
    const Case cases[] = {
        {"keyring value", true, false, "k", nullptr, "get", "k", "k", nullptr},
        {"only the file (keyring back)", true, false, nullptr, "f", "get", "f", "f", nullptr},
        {"file newer than keyring", true, false, "old", "f", "get", "f", "f", nullptr},
        {"keyring refuses the move", true, true, nullptr, "f", "get", "f", nullptr, "f"},
        {"no keyring: the file", false, false, nullptr, "f", "get", "f", nullptr, "f"},
        {"nothing anywhere", true, false, nullptr, nullptr, "get", "-", nullptr, nullptr},
        {"set with a keyring", true, false, "old", "f", "set", nullptr, "new", nullptr},
        {"set without a keyring", false, false, nullptr, nullptr, "set", nullptr, nullptr, "new"},
        {"set the keyring refuses", true, true, nullptr, nullptr, "set", nullptr, nullptr, "new"},
        {"remove from both", true, false, "k", "f", "remove", nullptr, nullptr, nullptr},
        {"remove without a keyring", false, false, nullptr, "f", "remove", nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new folder, keyring and file for each row, so no row sees what another one left.
        const fs::path root = make_temp_dir("lurq-secrets");
        auto keyring = std::make_shared<FakeKeyring>();
        auto file = std::make_shared<FileSecretStore>(root / "secrets" / "s.json");
        keyring->available = c.available;
        keyring->refuse_writes = c.refuse_writes;
        if (c.keyring != nullptr)
        {
            // Put into the map directly, since going through set would fail for rows whose keyring
            // is away or refuses writes.
            keyring->items["s"] = c.keyring;
        }
        if (c.file != nullptr)
        {
            ASSERT_TRUE(file->write("s", c.file));
        }
        KeyringFirstStore store(keyring, file);
        std::optional<util::result<std::optional<std::string>>> read;
        std::optional<util::result<void>> written;
        if (std::string(c.call) == "get")
        {
            // The callback may write to locals by reference because the fake does not hold here,
            // so the answer arrives before get returns; the assertion below checks that.
            store.get("s", [&](auto value) { read = value; });
            ASSERT_TRUE(read && read->ok());
            EXPECT_EQ(read->value().value_or("-"), c.answer);
        }
        else if (std::string(c.call) == "set")
        {
            store.set("s", "new", [&](auto outcome) { written = outcome; });
            ASSERT_TRUE(written && written->ok());
        }
        else
        {
            // Removing succeeds without a keyring too, and the file's copy must still be gone
            // afterwards.
            store.remove("s", [&](auto outcome) { written = outcome; });
            ASSERT_TRUE(written && written->ok());
        }
        const auto in_keyring = keyring->items.find("s");
        // Both sides are turned into optionals, so "nothing stored" equals "nothing expected" and
        // differs from an empty string.
        EXPECT_EQ(in_keyring == keyring->items.end() ? std::optional<std::string>() : in_keyring->second,
                  c.keyring_after == nullptr ? std::optional<std::string>() : std::string(c.keyring_after));
        // Reads the file store itself. A get through KeyringFirstStore could move the entry and
        // spoil the check.
        EXPECT_EQ(file->read("s").value(),
                  c.file_after == nullptr ? std::optional<std::string>() : std::string(c.file_after));
        fs::remove_all(root);
    }
}

class SecureStorageTest : public ::testing::Test
{
  protected:
    void SetUp() override { m_bridge->set_permissions(default_permission_tables()); }

    /// Sends one page call; the answer lands in the returned slot whenever the store finishes.
    std::shared_ptr<std::optional<util::result<nlohmann::json>>> call(const char* window, const char* cmd,
                                                                      nlohmann::json args)
    {
        // The slot is shared with the callback, since a held answer can arrive after this function
        // has returned. An empty slot means no answer yet.
        auto outcome = std::make_shared<std::optional<util::result<nlohmann::json>>>();
        m_bridge->handle_message(nlohmann::json{{"key", m_bridge->invoke_key()}, {"cmd", cmd}, {"args", args}}.dump(),
                                 window, [outcome](util::result<nlohmann::json> r) { *outcome = r; });
        return outcome;
    }

    std::shared_ptr<Bridge> m_bridge = std::make_shared<Bridge>();
};

TEST_F(SecureStorageTest, ChecksNamesAndValuesAndIsGrantedToMainOnly)
{
    const fs::path root = make_temp_dir("lurq-secrets");
    SecureStoragePlugin plugin(m_bridge, std::make_shared<FileSecretStore>(root / "own" / "s.json"));
    // The rows run in order on one store: the first get finds the "secret" written by the row
    // before it, and the last get finds nothing because of the delete before it. Moving a row
    // changes what later ones should expect.
    const struct
    {
        const char* window;
        const char* cmd;
        nlohmann::json args;
        nlohmann::json result; // discarded when `code` is set
        const char* code;
    } cases[] = {
        {"main", "secure_storage:set", {{"name", "session"}, {"value", "secret"}}, nullptr, nullptr},
        {"main", "secure_storage:get", {{"name", "session"}}, "secret", nullptr},
        {"tray-preview", "secure_storage:get", {{"name", "session"}}, nullptr, "permission_denied"},
        {"tray-preview", "secure_storage:set", {{"name", "session"}, {"value", "x"}}, nullptr, "permission_denied"},
        {"main", "secure_storage:get", {{"name", "../etc/passwd"}}, nullptr, "invalid_argument"},
        {"main", "secure_storage:get", {{"name", ""}}, nullptr, "invalid_argument"},
        {"main", "secure_storage:set", {{"name", "session"}, {"value", 5}}, nullptr, "invalid_argument"},
        {"main", "secure_storage:set", {{"name", "session"}}, nullptr, "invalid_argument"},
        {"main", "secure_storage:delete", {{"name", "session"}}, nullptr, nullptr},
        {"main", "secure_storage:get", {{"name", "session"}}, nullptr, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.window) + " " + c.cmd + " " + c.args.dump());
        auto outcome = call(c.window, c.cmd, c.args);
        ASSERT_TRUE(outcome->has_value());
        if (c.code == nullptr)
        {
            ASSERT_TRUE((*outcome)->ok()) << (*outcome)->error().message;
            // A set, a delete and a get of a name that is not stored all answer with JSON null, so
            // a missing secret is not an error for the page.
            EXPECT_EQ((*outcome)->value(), c.result);
        }
        else
        {
            ASSERT_FALSE((*outcome)->ok());
            EXPECT_EQ((*outcome)->error().code, c.code);
        }
    }
    fs::remove_all(root);
}

TEST_F(SecureStorageTest, CallsOnOneNameRunInTheirOrderAndAnswerWhenTheStoreHasFinished)
{
    auto keyring = std::make_shared<FakeKeyring>();
    // Set before any call, so that every completion waits for release() and the test controls when
    // the store finishes.
    keyring->hold = true;
    SecureStoragePlugin plugin(m_bridge, keyring);

    // A session refresh writes, then sign-out deletes; another name goes on meanwhile.
    auto set = call("main", "secure_storage:set", {{"name", "session"}, {"value", "rotated"}});
    auto removed = call("main", "secure_storage:delete", {{"name", "session"}});
    auto other = call("main", "secure_storage:get", {{"name", "other"}});
    // The delete is missing from the log: it must wait for the unfinished set on the same name.
    // The get on another name has gone through without waiting.
    EXPECT_EQ(keyring->log, (std::vector<std::string>{"set session=rotated", "get other"}));
    EXPECT_FALSE(set->has_value() || removed->has_value() || other->has_value()) << "no answer before the store's";

    // Completes the set and the get. Finishing the set lets the waiting delete reach the keyring,
    // where it is held in turn, so a second release() is needed before it is answered.
    keyring->release();
    EXPECT_EQ(keyring->log, (std::vector<std::string>{"set session=rotated", "get other", "remove session"}));
    EXPECT_TRUE(set->has_value() && other->has_value());
    EXPECT_FALSE(removed->has_value());
    keyring->release();
    ASSERT_TRUE(removed->has_value() && (*removed)->ok());
    // Had the delete overtaken the set, "rotated" would still be stored after sign-out.
    EXPECT_FALSE(keyring->items.contains("session")) << "the delete came last";
}

} // namespace
} // namespace lurq::framework::plugins
