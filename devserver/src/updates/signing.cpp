/*
 * Signs update packages with Ed25519 through OpenSSL and writes keys and signatures in the
 * minisign text format. An UpdateKey comes from from_private, directly or through load_or_create,
 * which reads the private key from disk or makes one. The public key and key id are derived from
 * the private key, so only that is stored. The id is written into both the public key and the
 * signature, which lets a verifier match them.
 */
#include "updates/signing.hpp"

#include <fstream>
#include <memory>

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include "util/base64url.hpp"
#include "util/crypto.hpp"

namespace lurq::devserver::updates
{
namespace
{

using PkeyPtr = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using MdCtxPtr = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

std::string key_id_hex(const std::string& key_id)
{
    // The id is a little-endian number; its text form is written most significant byte first.
    std::string reversed(key_id.rbegin(), key_id.rend());
    // Key id bytes 01 02 03 04 05 06 07 08 come out as "0807060504030201".
    std::string hex = util::to_hex(reversed);
    for (auto& c : hex)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return hex;
}

} // namespace

// Returns the raw 64-byte signature, or an empty string when OpenSSL refuses the key or the
// signing; the key must be 32 raw bytes.
std::string ed25519_sign(const std::string& private_raw, const std::string& message)
{
    PkeyPtr key(EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr,
                                             reinterpret_cast<const unsigned char*>(private_raw.data()),
                                             private_raw.size()),
                EVP_PKEY_free);
    MdCtxPtr ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    // No digest is named because Ed25519 does its own hashing; the message then has to be passed
    // whole in one call.
    if (!key || !ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return {};
    std::string signature(64, '\0');
    size_t length = signature.size();
    if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(signature.data()), &length,
                       reinterpret_cast<const unsigned char*>(message.data()), message.size()) != 1)
        return {};
    signature.resize(length);
    return signature;
}

bool ed25519_verify(const std::string& public_raw, const std::string& message, const std::string& signature)
{
    PkeyPtr key(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                            reinterpret_cast<const unsigned char*>(public_raw.data()),
                                            public_raw.size()),
                EVP_PKEY_free);
    MdCtxPtr ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!key || !ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    // OpenSSL answers 1 for a match, 0 for a mismatch and possibly a negative number for other
    // errors, so the comparison with 1 is needed: a negative value would otherwise count as true.
    return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                            reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
}

util::result<UpdateKey> UpdateKey::from_private(const std::string& raw32)
{
    PkeyPtr key(EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr,
                                             reinterpret_cast<const unsigned char*>(raw32.data()), raw32.size()),
                EVP_PKEY_free);
    if (!key)
        return util::make_error("invalid_argument", "not an Ed25519 private key");
    std::string public_raw(32, '\0');
    size_t length = public_raw.size();
    if (EVP_PKEY_get_raw_public_key(key.get(), reinterpret_cast<unsigned char*>(public_raw.data()), &length) != 1)
        return util::make_error("internal", "cannot derive the public key");
    UpdateKey out;
    out.m_private = raw32;
    out.m_public = public_raw;
    // Derived from the public key, so loading the same private key again gives the same id and
    // older signatures still carry a matching one.
    out.m_key_id = util::sha256(public_raw).substr(0, 8);
    return out;
}

util::result<UpdateKey> UpdateKey::load_or_create(const std::string& path)
{
    std::ifstream in(path);
    if (in)
    {
        std::string text;
        std::getline(in, text);
        auto raw = util::base64_decode(text);
        // A readable file with wrong content is an error and is not overwritten, so a damaged key
        // is not silently replaced by one that existing clients do not know.
        if (!raw || raw->size() != 32)
            return util::make_error("internal", path + " does not hold an Ed25519 key");
        return from_private(*raw);
    }
    auto raw = util::random_bytes(32);
    if (!raw)
        return raw.error();
    // O_EXCL makes this fail if the file already exists, for instance when another process created
    // it after the check above, so an existing key is never overwritten. Mode 0600 gives access to
    // the owner alone.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0)
        return util::make_error("internal", "cannot create " + path);
    const std::string text = util::base64_encode(*raw) + "\n";
    const bool written = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    ::close(fd);
    if (!written)
        return util::make_error("internal", "cannot write " + path);
    return from_private(*raw);
}

std::string UpdateKey::public_key_file() const
{
    // The encoded part is 2 + 8 + 32 = 42 bytes: the algorithm mark, the key id and the public
    // key.
    return "untrusted comment: minisign public key " + key_id_hex(m_key_id) + "\n" +
           util::base64_encode("Ed" + m_key_id + m_public) + "\n";
}

std::string UpdateKey::public_key_base64() const
{
    // Encodes the complete two-line text, comment included, not just the key bytes.
    return util::base64_encode(public_key_file());
}

std::string UpdateKey::signature_file(const std::string& bytes, const std::string& file_name, int64_t timestamp) const
{
    const std::string signature = ed25519_sign(m_private, bytes);
    const std::string trusted = "timestamp:" + std::to_string(timestamp) + "\tfile:" + file_name;
    // The second signature covers the first one plus the trusted comment without its "trusted
    // comment: " label, so changing the timestamp or file name breaks it. The untrusted comment
    // line is not covered by either signature.
    const std::string global = ed25519_sign(m_private, signature + trusted);
    return "untrusted comment: signature from lurq devserver test key\n" +
           util::base64_encode("Ed" + m_key_id + signature) + "\n" + "trusted comment: " + trusted + "\n" +
           util::base64_encode(global) + "\n";
}

} // namespace lurq::devserver::updates
