/*
 * Plays the updating client against the feed: it reads the record, publishes a new version through
 * the control API, downloads the package and checks its signature. The public key comes from the
 * control answer and the signature from the record, so the two must belong together. The last
 * checks cover rejected feed settings and file names that must not be served from the downloads
 * path.
 */
#include <gtest/gtest.h>

#include "test_support.hpp"
#include "updates/signing.hpp"
#include "util/base64url.hpp"

namespace lurq::devserver::testing
{
namespace
{

using nlohmann::json;

// Splits without keeping an empty last line: "a\nb" and "a\nb\n" both give two lines, and an empty
// text gives none. That lets verifies() count lines whether or not the text ends in a newline.
std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (start < text.size())
    {
        const auto end = text.find('\n', start);
        // Without a further newline, end is npos and the length is huge, which substr cuts to the
        // rest of the text.
        out.push_back(text.substr(start, end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return out;
}

/// Verifies a package the way a client does: public key text from the feed, signature text from the record.
bool verifies(const std::string& public_key_base64, const std::string& signature_base64, const std::string& package)
{
    const auto key_lines = lines_of(*util::base64_decode(public_key_base64));
    const auto sig_lines = lines_of(*util::base64_decode(signature_base64));
    if (key_lines.size() != 2 || sig_lines.size() != 4)
        return false;
    const auto key = util::base64_decode(key_lines[1]);
    const auto sig = util::base64_decode(sig_lines[1]);
    const auto global = util::base64_decode(sig_lines[3]);
    // The first ten bytes of key and signature must be equal, which ties a signature to its key.
    // What follows them is 32 bytes of Ed25519 key (42 - 10) and 64 bytes of signature (74 - 10).
    if (!key || key->size() != 42 || !sig || sig->size() != 74 || !global || key->substr(0, 10) != sig->substr(0, 10))
        return false;
    // The second signature covers the comment's text without this prefix, so the prefix has to be
    // cut off before checking.
    const std::string trusted = sig_lines[2].substr(std::string("trusted comment: ").size());
    // The first check covers the package, the second the signature bytes followed by the comment.
    // A changed comment therefore fails even when the package is intact.
    return updates::ed25519_verify(key->substr(10), package, sig->substr(10)) &&
           updates::ed25519_verify(key->substr(10), sig->substr(10) + trusted, *global);
}

TEST(UpdateFeed, OffersASignedPackageAndFollowsTheControl)
{
    TestApp t;
    auto latest = [&] { return body_of(t.call("GET", "/downloads/latest.json", "", {{"Host", "localhost:8787"}})); };
    json record = latest();
    EXPECT_EQ(record["version"], "1.11.1");
    const json feed = body_of(t.control("GET", "/feed"))["data"];
    EXPECT_EQ(feed["publicKey"].get<std::string>().size(), 152u);

    ASSERT_EQ(body_of(t.control("POST", "/feed",
                                json{{"version", "1.12.0"},
                                     {"notes", "New things"},
                                     {"packageBase64", util::base64_encode("package bytes")}}
                                    .dump()))["code"],
              0);
    record = latest();
    EXPECT_EQ(record["version"], "1.12.0");
    EXPECT_EQ(record["notes"], "New things");
    const json platform = record["platforms"]["linux-x86_64"];
    const std::string url = platform["url"];
    // rfind from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(url.rfind("http://localhost:8787/downloads/", 0), 0u) << url;
    // call() is given a path here, so the scheme and host are cut from the URL.
    const auto package = t.call("GET", url.substr(std::string("http://localhost:8787").size()));
    EXPECT_EQ(package.body, "package bytes");
    EXPECT_TRUE(verifies(feed["publicKey"], platform["signature"], package.body));
    EXPECT_FALSE(verifies(feed["publicKey"], platform["signature"], "tampered bytes"));

    // In turn: a version with two parts, a package that is not base64, and a body with neither
    // field.
    for (const char* bad : {R"({"version":"1.12"})", R"({"version":"1.12.0","packageBase64":"@@"})", "{}"})
        EXPECT_EQ(body_of(t.control("POST", "/feed", bad))["code"], 400) << bad;
    // The %2F is an encoded slash, so the second path tries to climb out of the downloads
    // directory after decoding.
    for (const char* path :
         {"/downloads/update-signing.key", "/downloads/..%2Fupdate-signing.key", "/downloads/devserver.sqlite"})
        EXPECT_EQ(t.call("GET", path).status, 404u) << path;
}

} // namespace
} // namespace lurq::devserver::testing
