#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "framework/plugins/secure_storage.hpp"

namespace lurq::platform
{

/// Named secrets in the Secret Service (the desktop keyring) through libsecret, under the schema
/// "<identifier>.SecureStorage" with the attribute "name". Blocking calls; safe from any thread.
class SecretServiceStore : public framework::plugins::SecretBackend
{
  public:
    explicit SecretServiceStore(std::string identifier);

    /// Whether a secret service answers on the session bus and has a default collection to store into.
    static bool service_available();

    util::result<std::optional<std::string>> get(const std::string& name) override;
    util::result<void> set(const std::string& name, const std::string& value) override;
    util::result<void> remove(const std::string& name) override;

  private:
    std::string m_schema_name;
    std::string m_label_prefix;
};

/// The Secret Service when one runs; otherwise the 0600 file "<data_home>/secure-storage.json", with one log
/// line saying that no secret store was found.
std::shared_ptr<framework::plugins::SecretBackend> make_secret_backend(const std::string& identifier,
                                                                       const std::filesystem::path& data_home);

} // namespace lurq::platform
