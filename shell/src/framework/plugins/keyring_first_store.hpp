#pragma once

#include <atomic>
#include <memory>

#include "framework/plugins/file_secret_store.hpp"
#include "framework/plugins/secret_backend.hpp"

namespace lurq::framework::plugins
{

/// The session's store: on every call the desktop keyring first, the private file when the keyring does not
/// answer. The file holds a name only while the keyring could not take it, so a file copy is never older than the
/// keyring's: once the keyring answers again, a file entry moves into it (and then leaves the file), and a value
/// written to the keyring removes any file copy. Main thread only, like every SecretBackend.
class KeyringFirstStore : public SecretBackend
{
  public:
    KeyringFirstStore(std::shared_ptr<SecretBackend> keyring, std::shared_ptr<FileSecretStore> file);

    void prepare() override { m_keyring->prepare(); }
    void get(const std::string& name, ReadDone done) override;
    void set(const std::string& name, const std::string& value, WriteDone done) override;
    void remove(const std::string& name, WriteDone done) override;

  private:
    std::shared_ptr<SecretBackend> m_keyring;
    std::shared_ptr<FileSecretStore> m_file;
    std::shared_ptr<std::atomic<bool>> m_fallback_logged = std::make_shared<std::atomic<bool>>(false);
};

} // namespace lurq::framework::plugins
