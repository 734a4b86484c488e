/*
 * Hashing, keyed hashing, random bytes and comparison on top of OpenSSL, plus hexadecimal text.
 * Digests are raw bytes in a std::string; pass them through to_hex() to print them.
 */
#include "util/crypto.hpp"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

namespace lurq::util
{

std::string sha256(std::string_view bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    // The length is passed because a digest may contain zero bytes.
    return std::string(reinterpret_cast<const char*>(digest), length);
}

std::string hmac_sha256(std::string_view key, std::string_view bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.data(), int(key.size()), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
         digest, &length);
    return std::string(reinterpret_cast<const char*>(digest), length);
}

std::string to_hex(std::string_view bytes)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes)
    {
        // High half first: 0xAF gives "af".
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

result<std::string> random_bytes(size_t count)
{
    std::string out(count, '\0');
    // A count of zero returns an empty string without asking OpenSSL.
    if (count > 0 && RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), int(count)) != 1)
        return make_error("random_failed", "the system random source failed");
    return out;
}

bool constant_time_equal(std::string_view a, std::string_view b)
{
    // Lengths are compared first, since CRYPTO_memcmp reads a.size() bytes from both.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

} // namespace lurq::util
