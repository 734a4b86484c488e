#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "framework/plugins/secure_storage.hpp"

namespace lurq::framework::plugins
{
namespace
{

namespace fs = std::filesystem;

fs::path make_temp_dir()
{
    std::string pattern = (fs::temp_directory_path() / "lurq-secrets-XXXXXX").string();
    return fs::path(mkdtemp(pattern.data()));
}

mode_t mode_of(const fs::path& path)
{
    struct stat info
    {
    };
    stat(path.c_str(), &info);
    return info.st_mode & 0777;
}

TEST(FileSecretStore, KeepsValuesInAPrivateFile)
{
    const fs::path root = make_temp_dir();
    const fs::path file = root / "lurq" / "secure-storage.json";
    {
        FileSecretStore store(file);
        EXPECT_EQ(store.get("brivane.auth.session.v2").value(), std::nullopt);
        ASSERT_TRUE(store.set("brivane.auth.session.v2", R"({"accessToken":"a\u2028"})"));
        ASSERT_TRUE(store.set("other", "x"));
        ASSERT_TRUE(store.remove("other"));
        ASSERT_TRUE(store.remove("never-set"));
    }
    FileSecretStore reopened(file);
    EXPECT_EQ(reopened.get("brivane.auth.session.v2").value(),
              std::optional<std::string>(R"({"accessToken":"a\u2028"})"));
    EXPECT_EQ(reopened.get("other").value(), std::nullopt);
    EXPECT_EQ(mode_of(file), 0600u);
    EXPECT_EQ(mode_of(file.parent_path()), 0700u);
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);
    fs::remove_all(root);
}

TEST(FileSecretStore, ReportsADamagedFileInsteadOfOverwritingIt)
{
    const fs::path root = make_temp_dir();
    const fs::path file = root / "secure-storage.json";
    std::ofstream(file) << "{not json";
    FileSecretStore store(file);
    auto read = store.get("a");
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().code, "storage_failed");
    EXPECT_FALSE(store.set("a", "b"));
    fs::remove_all(root);
}

TEST(SecureStorage, ChecksNamesAndValuesAndIsGrantedToMainOnly)
{
    auto bridge = std::make_shared<Bridge>();
    bridge->set_permissions(default_permission_tables());
    const fs::path root = make_temp_dir();
    SecureStoragePlugin plugin(bridge, std::make_shared<FileSecretStore>(root / "s.json"));
    auto call = [&](const char* window, const char* cmd, nlohmann::json args)
    {
        std::optional<util::result<nlohmann::json>> outcome;
        bridge->handle_message(nlohmann::json{{"key", bridge->invoke_key()}, {"cmd", cmd}, {"args", args}}.dump(),
                               window, [&](util::result<nlohmann::json> r) { outcome = r; });
        return *outcome;
    };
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
        if (c.code == nullptr)
        {
            ASSERT_TRUE(outcome.ok()) << outcome.error().message;
            EXPECT_EQ(outcome.value(), c.result);
        }
        else
        {
            ASSERT_FALSE(outcome.ok());
            EXPECT_EQ(outcome.error().code, c.code);
        }
    }
    fs::remove_all(root);
}

} // namespace
} // namespace lurq::framework::plugins
