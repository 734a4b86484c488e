#pragma once

#include <filesystem>
#include <mutex>

#include <nlohmann/json.hpp>

#include "framework/plugins/secret_backend.hpp"

namespace lurq::framework::plugins
{

/// The store without a keyring: one JSON file, mode 0600, in a folder of its own (mode 0700: created so when
/// missing, set back to it when not). Folders above it are created when missing and otherwise left as they are:
/// they may be one the user named. Rewritten whole through a temporary file and a rename, so a crash leaves the
/// old or the new content. The synchronous methods are safe from any thread.
class FileSecretStore : public SecretBackend
{
  public:
    /// `legacy_file` (where an earlier version kept the file) is moved to `file` at first use when only it exists.
    explicit FileSecretStore(std::filesystem::path file, std::filesystem::path legacy_file = {});

    util::result<std::optional<std::string>> read(const std::string& name);
    util::result<void> write(const std::string& name, const std::string& value);
    /// Whether the name was there; erasing a missing name succeeds.
    util::result<bool> erase(const std::string& name);

    const std::filesystem::path& file() const { return m_file; }

    void get(const std::string& name, ReadDone done) override;
    void set(const std::string& name, const std::string& value, WriteDone done) override;
    void remove(const std::string& name, WriteDone done) override;

  private:
    util::result<void> prepare_folder();
    void adopt_legacy_file();
    util::result<nlohmann::json> load();
    util::result<void> save(const nlohmann::json& values);

    std::filesystem::path m_file;
    std::filesystem::path m_legacy_file;
    bool m_legacy_checked = false;
    std::mutex m_mutex;
};

} // namespace lurq::framework::plugins
