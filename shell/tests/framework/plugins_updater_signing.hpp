/*
 * Builds the key and signature texts that the updater tests feed to the verifier, using an Ed25519
 * key pair generated afresh for each signer. The key file and the signature files both carry the
 * signer's key id. Two signers with the default id therefore differ in key but not in id, which
 * lets a test tell a wrong key from a wrong id.
 */
#pragma once

#include <memory>
#include <string>

#include <openssl/evp.h>

#include "util/base64url.hpp"

namespace lurq::framework::plugins::testing
{

/// A throwaway Ed25519 signer that writes the two-line key and signature files.
class TestSigner
{
  public:
    // An id passed as a literal must not contain a zero byte, since the conversion to std::string
    // stops there.
    explicit TestSigner(std::string key_id = "\x01\x02\x03\x04\x05\x06\x07\x08") : m_key_id(std::move(key_id))
    {
        EVP_PKEY* key = nullptr;
        EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
        EVP_PKEY_keygen_init(ctx);
        EVP_PKEY_keygen(ctx, &key);
        EVP_PKEY_CTX_free(ctx);
        m_key.reset(key);
    }

    /// The build setting: base64 of the public-key file.
    std::string public_key_setting() const
    {
        unsigned char raw[32];
        size_t length = sizeof raw;
        EVP_PKEY_get_raw_public_key(m_key.get(), raw, &length);
        // With the default eight-byte id the encoded record is 2 + 8 + 32 = 42 bytes.
        std::string line = util::base64_encode("Ed" + m_key_id + std::string(reinterpret_cast<char*>(raw), length));
        return util::base64_encode("untrusted comment: test public key\n" + line + "\n");
    }

    /// The signature file over `data`; `prehashed` signs its BLAKE2b-512 digest ("ED").
    std::string signature_file(const std::string& data, bool prehashed = true,
                               const std::string& trusted_comment = "timestamp:0\tfile:lurq") const
    {
        std::string message = data;
        if (prehashed)
        {
            unsigned char digest[64];
            unsigned int length = 0;
            EVP_Digest(data.data(), data.size(), digest, &length, EVP_blake2b512(), nullptr);
            message.assign(reinterpret_cast<char*>(digest), length);
        }
        std::string sig = sign(message);
        // The second signature covers the raw first signature followed by the trusted comment, so
        // editing only the comment breaks it while the first still matches the data.
        return "untrusted comment: signature\n" + util::base64_encode((prehashed ? "ED" : "Ed") + m_key_id + sig) +
               "\ntrusted comment: " + trusted_comment + "\n" + util::base64_encode(sign(sig + trusted_comment)) + "\n";
    }

  private:
    std::string sign(const std::string& message) const
    {
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        // Ed25519 does its own hashing, so the digest type must be null and the message is signed
        // in one call.
        EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, m_key.get());
        unsigned char sig[64];
        size_t length = sizeof sig;
        EVP_DigestSign(ctx, sig, &length, reinterpret_cast<const unsigned char*>(message.data()), message.size());
        EVP_MD_CTX_free(ctx);
        return std::string(reinterpret_cast<char*>(sig), length);
    }

    std::string m_key_id;
    // The unique owner frees the key with EVP_PKEY_free and makes a signer movable but not
    // copyable.
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> m_key{nullptr, EVP_PKEY_free};
};

} // namespace lurq::framework::plugins::testing
