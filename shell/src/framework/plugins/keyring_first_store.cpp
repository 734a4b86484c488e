/*
 * Sends each call to the keyring and finishes the work in the keyring's callback, where the file
 * store supplies, receives or loses its copy of the name. The callbacks capture what they need by
 * shared pointer or by value instead of using this object, so they stay valid if it is destroyed
 * before the keyring answers. get and set share one flag that limits the fallback warning.
 */
#include "framework/plugins/keyring_first_store.hpp"

#include "framework/logging.hpp"

namespace lurq::framework::plugins
{
namespace
{

void note_fallback(std::atomic<bool>& logged, const util::Error& cause, const FileSecretStore& file)
{
    // exchange sets the flag and returns its old value, so the warning appears once per store
    // however often the fallback is used.
    if (!logged.exchange(true))
    {
        app_log()->warn("no keyring answered ({}); secrets are kept in a private file under {}", cause.message,
                        file.file().parent_path().string());
    }
}

void drop_file_copy(FileSecretStore& file, const std::string& name)
{
    // A failure is logged and not returned, because the callers get here only after the keyring
    // has taken the value.
    if (auto erased = file.erase(name); !erased)
    {
        app_log()->warn("cannot remove a secret's file copy: {}", erased.error().message);
    }
}

} // namespace

KeyringFirstStore::KeyringFirstStore(std::shared_ptr<SecretBackend> keyring, std::shared_ptr<FileSecretStore> file)
    : m_keyring(std::move(keyring)), m_file(std::move(file))
{
}

void KeyringFirstStore::get(const std::string& name, ReadDone done)
{
    // The lambda is mutable so that done can be moved out of its capture, either into a direct
    // answer or into the second callback.
    m_keyring->get(name,
                   [keyring = m_keyring, file = m_file, logged = m_fallback_logged, name,
                    done = std::move(done)](util::result<std::optional<std::string>> in_keyring) mutable
                   {
                       // The file is read even when the keyring answered, because a copy found
                       // there wins over the keyring's value.
                       auto in_file = file->read(name);
                       if (!in_keyring)
                       {
                           note_fallback(*logged, in_keyring.error(), *file);
                           return done(std::move(in_file));
                       }
                       // With a working keyring, an unreadable file does not fail the call: the
                       // keyring's answer is passed on, even if it holds no value.
                       if (!in_file || !in_file->has_value())
                       {
                           return done(std::move(in_keyring));
                       }
                       // Written while the keyring was away, so newer than anything the keyring holds: move it over.
                       std::string value = std::move(**in_file);
                       keyring->set(name, value,
                                    [file, name, value, done = std::move(done)](util::result<void> moved)
                                    {
                                        // The file copy goes only after the keyring has accepted
                                        // the value; dropped earlier, a failed move would lose the
                                        // secret. The caller gets the same value either way.
                                        if (moved)
                                        {
                                            drop_file_copy(*file, name);
                                        }
                                        done(std::optional<std::string>(value));
                                    });
                   });
}

void KeyringFirstStore::set(const std::string& name, const std::string& value, WriteDone done)
{
    m_keyring->set(
        name, value,
        [file = m_file, logged = m_fallback_logged, name, value, done = std::move(done)](util::result<void> stored)
        {
            if (stored)
            {
                drop_file_copy(*file, name);
                return done(util::success());
            }
            // From here the file's result is the only one the caller sees, so a keyring failure
            // followed by a good file write counts as success.
            note_fallback(*logged, stored.error(), *file);
            done(file->write(name, value));
        });
}

void KeyringFirstStore::remove(const std::string& name, WriteDone done)
{
    m_keyring->remove(name,
                      [file = m_file, name, done = std::move(done)](util::result<void> removed)
                      {
                          // The file copy is erased whatever the keyring said, since one left
                          // behind would be returned and moved back into the keyring by the next
                          // get. A file error is reported ahead of a keyring error.
                          auto erased = file->erase(name);
                          if (!erased)
                          {
                              return done(erased.error());
                          }
                          // A keyring that is not there holds nothing to remove.
                          if (!removed && removed.error().code != "unavailable")
                          {
                              return done(removed.error());
                          }
                          done(util::success());
                      });
}

} // namespace lurq::framework::plugins
