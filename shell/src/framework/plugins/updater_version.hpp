#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lurq::framework::plugins
{

/// A semantic version: major.minor.patch with optional pre-release identifiers; build metadata is ignored.
struct Version
{
    unsigned long long major = 0;
    unsigned long long minor = 0;
    unsigned long long patch = 0;
    std::vector<std::string> pre_release;
};

/// Parses "1.11.1", "v1.12.0", "2.0.0-beta.1+build.5"; nullopt for anything else.
std::optional<Version> parse_version(std::string_view text);

/// Semantic-version precedence: negative, zero or positive.
int compare_versions(const Version& a, const Version& b);

} // namespace lurq::framework::plugins
