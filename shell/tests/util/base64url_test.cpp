/*
 * Compares the base64, SHA-256 and HMAC helpers with fixed expected values, in both directions for
 * the encodings, and checks text the URL decoder must refuse.
 */
#include <gtest/gtest.h>

#include "util/base64url.hpp"
#include "util/crypto.hpp"

namespace lurq::util
{
namespace
{

struct Case
{
    const char* bytes;
    const char* url;
    const char* standard;
};

TEST(Base64, RoundTripsRfcVectors)
{
    // The last case covers the two characters that differ between the alphabets: bits 111110
    // 111111 1111(00) are 62, 63 and 60, so -_8 or +/8.
    const Case cases[] = {
        {"", "", ""},
        {"f", "Zg", "Zg=="},
        {"fo", "Zm8", "Zm8="},
        {"foo", "Zm9v", "Zm9v"},
        {"foob", "Zm9vYg", "Zm9vYg=="},
        {"\xfb\xff", "-_8", "+/8="},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(base64url_encode(c.bytes), c.url);
        EXPECT_EQ(base64_encode(c.bytes), c.standard);
        EXPECT_EQ(base64url_decode(c.url), std::string(c.bytes));
        EXPECT_EQ(base64_decode(c.standard), std::string(c.bytes));
    }
}

TEST(Base64, UrlDecodeRejectsForeignText)
{
    // In order: padding, a lone character with only 6 bits, the standard alphabet, a stray
    // character, and non-zero unused bits (h is 100001, where g is 100000).
    for (const char* bad : {"Zg==", "Z", "+/8", "Zm9v!", "Zh"})
        EXPECT_FALSE(base64url_decode(bad).has_value()) << bad;
}

TEST(Crypto, Sha256AndHmacMatchKnownVectors)
{
    EXPECT_EQ(to_hex(sha256("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // RFC 4231 test case 2.
    EXPECT_EQ(to_hex(hmac_sha256("Jefe", "what do ya want for nothing?")),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    EXPECT_TRUE(constant_time_equal("abc", "abc"));
    EXPECT_FALSE(constant_time_equal("abc", "abd"));
    EXPECT_FALSE(constant_time_equal("abc", "ab"));
}

} // namespace
} // namespace lurq::util
