#pragma once

#include <string>

#include "util/result.hpp"

namespace lurq::devserver::updates
{

/// An Ed25519 key for update packages, written in the two-line public-key and four-line signature text forms that
/// minisign-style verifiers read (algorithm "Ed": the signature covers the file bytes themselves).
class UpdateKey
{
  public:
    /// Loads the raw private key from `path` (base64 text), creating it with mode 0600 when missing.
    static util::result<UpdateKey> load_or_create(const std::string& path);
    static util::result<UpdateKey> from_private(const std::string& raw32);

    /// "untrusted comment: minisign public key <ID>\n<base64 of "Ed", key id, public key>\n"
    std::string public_key_file() const;
    /// Standard base64 of public_key_file(): the 152-character text a client is configured with.
    std::string public_key_base64() const;
    /// The signature file for `bytes`, naming `file_name` and `timestamp` in its trusted comment.
    std::string signature_file(const std::string& bytes, const std::string& file_name, int64_t timestamp) const;

    const std::string& public_key() const { return m_public; }
    const std::string& key_id() const { return m_key_id; }

  private:
    std::string m_private; // raw 32 bytes
    std::string m_public;  // raw 32 bytes
    std::string m_key_id;  // 8 bytes
};

/// Raw Ed25519 signature; empty on failure.
std::string ed25519_sign(const std::string& private_raw, const std::string& message);
bool ed25519_verify(const std::string& public_raw, const std::string& message, const std::string& signature);

} // namespace lurq::devserver::updates
