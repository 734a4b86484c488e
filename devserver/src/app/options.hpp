#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "util/result.hpp"

namespace lurq::devserver::app
{

/// Command-line settings of one server run.
struct Options
{
    uint16_t port = 8787;
    uint16_t control_port = 8788;
    std::string data_dir = ".devserver-data";
    bool strict = false;
    bool quiet = false;                // no request lines on standard output (the log file is still written)
    bool collaboration_groups = false; // group creation starts switched on (a test control can still change it)
    std::vector<std::string> allow_origins;
    int64_t access_ttl_s = 3600;
    int64_t refresh_ttl_s = 30 * 24 * 3600;
    // Google ID tokens: flags win over <data>/google-idp.json.
    std::string google_issuer;
    std::string google_client_id;
    std::string google_hs256_key_file;
    std::string google_rs256_public_key_file;
};

/// Parses argv; "invalid_argument" names the bad flag. "--help" gives the code "help".
util::result<Options> parse_options(const std::vector<std::string>& args);

std::string usage();

} // namespace lurq::devserver::app
