#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "framework/bridge.hpp"
#include "framework/plugin.hpp"
#include "util/result.hpp"

namespace lurq::framework::plugins
{

/// Where named secrets live. Implementations are safe from any thread.
class SecretBackend
{
  public:
    virtual ~SecretBackend() = default;
    /// nullopt when no value has that name. Errors: "storage_failed".
    virtual util::result<std::optional<std::string>> get(const std::string& name) = 0;
    virtual util::result<void> set(const std::string& name, const std::string& value) = 0;
    /// Removing a missing name succeeds.
    virtual util::result<void> remove(const std::string& name) = 0;
};

/// The fallback without a secret service: one JSON file, mode 0600, in a directory of mode 0700. Rewritten whole
/// through a temporary file and a rename, so a crash leaves the old or the new content.
class FileSecretStore : public SecretBackend
{
  public:
    explicit FileSecretStore(std::filesystem::path file);

    util::result<std::optional<std::string>> get(const std::string& name) override;
    util::result<void> set(const std::string& name, const std::string& value) override;
    util::result<void> remove(const std::string& name) override;

  private:
    util::result<nlohmann::json> load();
    util::result<void> save(const nlohmann::json& values);

    std::filesystem::path m_file;
    std::mutex m_mutex;
};

/// Names: 1 to 128 of letters, digits, ".", "_", ":" and "-".
bool is_valid_secret_name(std::string_view name);

/// Secure storage for the pages: "secure_storage:get" {name} (the value or null), "secure_storage:set"
/// {name, value} and "secure_storage:delete" {name}. The permission table grants it to "main" only.
class SecureStoragePlugin : public Plugin
{
  public:
    static constexpr std::size_t max_value_bytes = 1024 * 1024;

    SecureStoragePlugin(std::shared_ptr<Bridge> bridge, std::shared_ptr<SecretBackend> backend);
    std::string_view name() const override { return "secure-storage"; }

  private:
    std::shared_ptr<SecretBackend> m_backend;
};

} // namespace lurq::framework::plugins
