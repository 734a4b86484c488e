/*
 * Decides whether an update's bytes match a signature file under the configured public key.
 * verify_update_signature unpacks the key, then the signature, compares their key ids and only
 * then runs the Ed25519 check through OpenSSL, on the data or on its BLAKE2b-512 digest. A
 * four-line signature file must pass a second check that covers its trusted comment. The helpers
 * keep no state between calls.
 */
#include "framework/plugins/updater_signature.hpp"

#include <memory>
#include <optional>
#include <vector>

#include <openssl/evp.h>

#include "util/base64url.hpp"

namespace lurq::framework::plugins
{
namespace
{

constexpr std::size_t key_id_size = 8;
constexpr std::size_t public_key_size = 32;
constexpr std::size_t signature_size = 64;
constexpr std::string_view trusted_prefix = "trusted comment: ";

// The views point into `text`, so the string behind it must outlive them. Carriage returns at line
// ends and blank lines at the end are dropped, but blank lines in between stay: "a\r\n\nb\n\n"
// gives "a", "" and "b".
std::vector<std::string_view> lines_of(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty())
    {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
        {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        if (end == std::string_view::npos)
        {
            break;
        }
        text.remove_prefix(end + 1);
    }
    while (!lines.empty() && lines.back().empty())
    {
        lines.pop_back();
    }
    return lines;
}

// Returns false for a failed set-up, such as a key of the wrong length, as well as for a mismatch.
// Ed25519 does its own hashing, hence the null digest type and the one-shot verify call. Only a
// return of exactly 1 counts, since OpenSSL can also report errors as negative values.
bool ed25519_verify(std::string_view key, std::string_view signature, std::string_view message)
{
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> pkey(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(key.data()),
                                    key.size()),
        EVP_PKEY_free);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!pkey || !ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get()) != 1)
    {
        return false;
    }
    return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                            reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
}

std::optional<std::string> blake2b512(std::string_view data)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(data.data(), data.size(), digest, &length, EVP_blake2b512(), nullptr) != 1)
    {
        return std::nullopt;
    }
    return std::string(reinterpret_cast<const char*>(digest), length);
}

} // namespace

util::result<void> verify_update_signature(std::string_view data, std::string_view signature,
                                           std::string_view public_key_setting)
{
    // `key_lines` holds views into `key_file`, so that string has to stay alive and unchanged
    // while they are read.
    auto key_file = util::base64_decode(public_key_setting);
    auto key_lines = key_file ? lines_of(*key_file) : std::vector<std::string_view>{};
    auto key = key_lines.size() == 2 ? util::base64_decode(key_lines[1]) : std::nullopt;
    // The decoded key must be 2 + 8 + 32 = 42 bytes: the "Ed" mark, the key id and the key itself.
    if (public_key_setting.empty() || !key || key->size() != 2 + key_id_size + public_key_size ||
        key->compare(0, 2, "Ed") != 0)
    {
        return util::make_error("invalid_key", "the updater's public key is empty or malformed");
    }

    std::string signature_text(signature);
    // The prefix is 19 characters long. Text that starts with it is used as it stands; anything
    // else must decode as base64 first.
    if (signature.substr(0, 19) != "untrusted comment: ")
    {
        auto decoded = util::base64_decode(signature);
        if (!decoded)
        {
            return util::make_error("invalid_signature", "the signature is neither a signature file nor base64");
        }
        signature_text = std::move(*decoded);
    }
    // These lines are views into `signature_text`, which must not be changed from here on.
    auto lines = lines_of(signature_text);
    auto raw = lines.size() >= 2 ? util::base64_decode(lines[1]) : std::nullopt;
    // The second line must decode to 2 + 8 + 64 = 74 bytes. Files have two lines, or four with a
    // trusted comment; three lines are refused because the comment would lack its signature.
    if (!raw || raw->size() != 2 + key_id_size + signature_size || (lines.size() != 2 && lines.size() != 4))
    {
        return util::make_error("invalid_signature", "malformed signature file");
    }
    const std::string algorithm = raw->substr(0, 2);
    if (algorithm != "Ed" && algorithm != "ED")
    {
        return util::make_error("invalid_signature", "unknown signature algorithm");
    }
    // Compares bytes 2 to 9 of both blobs. This gives a wrong key its own error code; a matching
    // id proves nothing about the data, which the verification below has to settle.
    if (raw->compare(2, key_id_size, *key, 2, key_id_size) != 0)
    {
        return util::make_error("key_mismatch", "the update was signed with another key");
    }
    const std::string_view public_key = std::string_view(*key).substr(2 + key_id_size);
    const std::string_view sig = std::string_view(*raw).substr(2 + key_id_size);

    std::optional<std::string> digest;
    if (algorithm == "ED")
    {
        digest = blake2b512(data);
        if (!digest)
        {
            return util::make_error("signature_mismatch", "no BLAKE2b-512 digest available");
        }
    }
    // For "ED" the signed message is the raw digest, for "Ed" the whole data.
    if (!ed25519_verify(public_key, sig, digest ? std::string_view(*digest) : data))
    {
        return util::make_error("signature_mismatch", "the update's signature does not match its bytes");
    }
    if (lines.size() == 4)
    {
        if (lines[2].substr(0, trusted_prefix.size()) != trusted_prefix)
        {
            return util::make_error("invalid_signature", "malformed trusted comment");
        }
        auto global = util::base64_decode(lines[3]);
        if (!global || global->size() != signature_size)
        {
            return util::make_error("invalid_signature", "malformed global signature");
        }
        // The global signature covers the 64 raw signature bytes followed by the comment text
        // without its prefix. This ties the comment to this very signature, so one taken from
        // another signature file does not verify here.
        std::string signed_comment = std::string(sig) + std::string(lines[2].substr(trusted_prefix.size()));
        if (!ed25519_verify(public_key, *global, signed_comment))
        {
            return util::make_error("signature_mismatch", "the trusted comment does not verify");
        }
    }
    return util::success();
}

} // namespace lurq::framework::plugins
