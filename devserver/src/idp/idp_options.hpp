#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "idp/identity_provider.hpp"
#include "util/result.hpp"

namespace lurq::devserver::idp
{

/// How the stand-in identity provider runs; it is off unless --idp-port is given.
struct IdpOptions
{
    std::optional<uint16_t> port; // 0 picks a free port
    std::string cert_file;
    std::string key_file;
    ProviderSettings settings;
};

/// Takes the --idp-* flags (and their values) out of `args`, leaving the rest for the server's own parser.
/// "invalid_argument" names the bad flag.
util::result<IdpOptions> take_idp_options(std::vector<std::string>& args);

std::string idp_usage();

} // namespace lurq::devserver::idp
