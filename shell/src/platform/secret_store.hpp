#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "framework/plugins/secret_backend.hpp"

namespace lurq::platform
{

struct SecretSchemaHolder;

/// Named secrets in the Secret Service (the desktop keyring) through libsecret's asynchronous calls, under the
/// schema "<identifier>.SecureStorage" with the attributes "name" and "profile" (the profile folder, so two
/// profiles never share an item). Nothing blocks the event loop, an unlock prompt included. A value is stored only
/// into an existing default collection (never a prompt to create a keyring). Every failure (no service on the bus,
/// no default collection, a refused prompt) answers "unavailable". Main thread only;
/// destruction cancels the calls in flight (their callbacks still run, with "unavailable").
class SecretServiceStore : public framework::plugins::SecretBackend
{
  public:
    SecretServiceStore(const std::string& identifier, std::string profile);
    ~SecretServiceStore() override;
    SecretServiceStore(const SecretServiceStore&) = delete;
    SecretServiceStore& operator=(const SecretServiceStore&) = delete;

    /// Does libsecret's one-time work (connection, service, session; the keyring is activated if it is only
    /// activatable) in the background, so the page's first call costs one round trip.
    void prepare() override;
    void get(const std::string& name, ReadDone done) override;
    void set(const std::string& name, const std::string& value, WriteDone done) override;
    void remove(const std::string& name, WriteDone done) override;

  private:
    std::shared_ptr<const SecretSchemaHolder> m_schema;
    std::string m_profile;
    void* m_cancellable; // GCancellable*
};

/// The session's store for one profile folder: the keyring first on every call, then the 0600 file
/// "<profile_dir>/secrets/secure-storage.json" (KeyringFirstStore). Asks nothing of either until the first call.
std::shared_ptr<framework::plugins::SecretBackend> make_secret_backend(const std::string& identifier,
                                                                       const std::filesystem::path& profile_dir);

} // namespace lurq::platform
