/*
 * Feeds percent-encoded paths to decode_asset_path and compares the exact bytes that come out.
 * Malformed escapes stay as text and broken UTF-8 becomes U+FFFD, so every input yields a string.
 */
#include "framework/asset_path.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lurq::framework
{
namespace
{

struct DecodeCase
{
    std::string input;
    std::string decoded;
};

TEST(AssetPath, DecodesEscapesAndRepairsUtf8WithoutRejecting)
{
    const std::string fffd = "\xEF\xBF\xBD";
    // Decoding is a single pass: in "/%%41" the first percent sign has no two hex digits after it
    // and stays, then %41 becomes A. A cut-off sequence such as F0 9F 98 gives one U+FFFD, while
    // the surrogate ED A0 80 gives three.
    const std::vector<DecodeCase> cases{
        {"/%2Bnot-found.html", "/+not-found.html"},
        {"/%2e%2e/%2E%2E/etc/passwd", "/../../etc/passwd"},
        {"/a%2Fb", "/a/b"},
        {"/%e2%82%ac", "/\xE2\x82\xAC"},
        {"/%zz/%ff", "/%zz/" + fffd},
        {"/50%", "/50%"},
        {"/%4", "/%4"},
        {"/%%41", "/%A"},
        {"/%g1%1g", "/%g1%1g"},
        {"/%C3%28", "/" + fffd + "("},
        {"/%F0%9F%98", "/" + fffd},
        {"/%F0%9F%98%80", "/\xF0\x9F\x98\x80"},
        {"/%ED%A0%80", "/" + fffd + fffd + fffd},
        {"/%C0%AF", "/" + fffd + fffd},
        {"/%F4%90%80%80", "/" + fffd + fffd + fffd + fffd},
        {"/raw\xFF\xFE", "/raw" + fffd + fffd},
        {"/caf\xC3\xA9", "/caf\xC3\xA9"},
        {std::string("/nul%00", 7), std::string("/nul\0", 5)},
    };
    for (const DecodeCase& c : cases)
    {
        EXPECT_EQ(decode_asset_path(c.input), c.decoded) << c.input;
    }
}

} // namespace
} // namespace lurq::framework
