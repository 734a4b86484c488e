#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "util/result.hpp"

namespace lurq::devserver::idp
{

/// An RSA key made for this process only, signing three-part RS256 tokens.
class RsaSigner
{
  public:
    /// A fresh 2048-bit key; "internal" when OpenSSL fails.
    static util::result<std::shared_ptr<RsaSigner>> generate();
    ~RsaSigner();
    RsaSigner(const RsaSigner&) = delete;
    RsaSigner& operator=(const RsaSigner&) = delete;

    /// "header.payload.signature" with header {"alg": "RS256", "kid", "typ": "JWT"}.
    std::string sign(const nlohmann::json& payload) const;
    /// The public key as "-----BEGIN PUBLIC KEY-----" PEM.
    const std::string& public_key_pem() const { return m_public_pem; }
    const std::string& key_id() const { return m_key_id; }

  private:
    explicit RsaSigner(void* key);

    void* m_key; // EVP_PKEY
    std::string m_public_pem;
    std::string m_key_id;
};

} // namespace lurq::devserver::idp
