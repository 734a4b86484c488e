/*
 * Holds one RSA key pair and signs JSON payloads with it. The constructor derives the public PEM
 * and the key id once, and sign() puts that id in each header, so a token can be matched to the
 * published key.
 */
#include "idp/rsa_signer.hpp"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include "util/base64url.hpp"
#include "util/crypto.hpp"

namespace lurq::devserver::idp
{

util::result<std::shared_ptr<RsaSigner>> RsaSigner::generate()
{
    EVP_PKEY* key = EVP_RSA_gen(2048);
    if (key == nullptr)
        return util::make_error("internal", "could not make an RSA key");
    // The constructor is private, which rules out make_shared. From here the signer owns the key
    // and frees it in its destructor.
    return std::shared_ptr<RsaSigner>(new RsaSigner(key));
}

RsaSigner::RsaSigner(void* key) : m_key(key)
{
    BIO* bio = BIO_new(BIO_s_mem());
    if (bio != nullptr && PEM_write_bio_PUBKEY(bio, static_cast<EVP_PKEY*>(m_key)) == 1)
    {
        char* data = nullptr;
        const long size = BIO_get_mem_data(bio, &data);
        m_public_pem.assign(data, size_t(size));
    }
    BIO_free(bio);
    // The first 16 hex digits are 8 bytes of the hash; the same key gives the same id.
    m_key_id = util::to_hex(util::sha256(m_public_pem)).substr(0, 16);
}

RsaSigner::~RsaSigner()
{
    EVP_PKEY_free(static_cast<EVP_PKEY*>(m_key));
}

std::string RsaSigner::sign(const nlohmann::json& payload) const
{
    const nlohmann::json header = {{"alg", "RS256"}, {"kid", m_key_id}, {"typ", "JWT"}};
    const std::string input = util::base64url_encode(header.dump()) + "." + util::base64url_encode(payload.dump());
    // The buffer starts at the largest size the key can need; `length` goes in as that capacity
    // and comes back as the bytes written.
    std::string signature(size_t(EVP_PKEY_get_size(static_cast<EVP_PKEY*>(m_key))), '\0');
    size_t length = signature.size();
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    const bool signed_ok =
        context != nullptr &&
        EVP_DigestSignInit(context, nullptr, EVP_sha256(), nullptr, static_cast<EVP_PKEY*>(m_key)) == 1 &&
        EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &length,
                       reinterpret_cast<const unsigned char*>(input.data()), input.size()) == 1;
    EVP_MD_CTX_free(context);
    // An unsigned token is still refused by every checker, so a failure here cannot pass as a valid token.
    signature.resize(signed_ok ? length : 0);
    return input + "." + util::base64url_encode(signature);
}

} // namespace lurq::devserver::idp
