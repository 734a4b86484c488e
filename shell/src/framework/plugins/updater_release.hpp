#pragma once

#include <string>
#include <string_view>

#include "util/result.hpp"

namespace lurq::framework::plugins
{

/// The part of the update feed's release record this platform uses.
struct Release
{
    std::string version;
    std::string notes;    // empty when the record has none
    std::string pub_date; // as the feed wrote it; may be empty
    std::string url;      // the package for this platform
    std::string signature;
};

/// The release record's key for this build ("linux-x86_64", "linux-aarch64").
std::string_view update_target();

/// Reads {version, notes?, pub_date?, platforms: {<target>: {url, signature}}}. Errors: "invalid_feed" with
/// what is wrong (not JSON, a missing or mistyped member, no entry for `target`).
util::result<Release> parse_release(std::string_view feed_text, std::string_view target);

} // namespace lurq::framework::plugins
