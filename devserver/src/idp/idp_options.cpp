/*
 * Pulls the "--idp-" flags out of a command line. take_idp_options() copies other arguments to a
 * separate list, checks the values as it goes and replaces the caller's list at the end, so an
 * error leaves args unchanged. A repeated flag overrides the earlier one.
 */
#include "idp/idp_options.hpp"

#include <charconv>
#include <fstream>
#include <sstream>

namespace lurq::devserver::idp
{
namespace
{

util::result<std::string> read_secret(const std::string& path)
{
    std::ifstream in(path);
    if (!in)
        return util::make_error("invalid_argument", "--idp-client-secret-file: cannot read " + path);
    std::stringstream text;
    text << in.rdbuf();
    std::string secret = text.str();
    // Editors often end a file with a line break, which would otherwise become part of the secret:
    // "abc \r\n" gives "abc". Leading and inner spaces stay, and a file of only such characters
    // counts as empty.
    while (!secret.empty() && (secret.back() == '\n' || secret.back() == '\r' || secret.back() == ' '))
        secret.pop_back();
    if (secret.empty())
        return util::make_error("invalid_argument", "--idp-client-secret-file: " + path + " is empty");
    return secret;
}

} // namespace

std::string idp_usage()
{
    return "Stand-in identity provider (off unless --idp-port is given; port 0 picks a free port):\n"
           "  --idp-port PORT --idp-cert PEM --idp-key PEM [--idp-client-id ID] [--idp-client-secret-file FILE]\n";
}

util::result<IdpOptions> take_idp_options(std::vector<std::string>& args)
{
    IdpOptions options;
    std::vector<std::string> rest;
    for (size_t i = 0; i < args.size(); ++i)
    {
        const std::string& flag = args[i];
        // rfind() with position 0 tests the prefix without searching further.
        if (flag.rfind("--idp-", 0) != 0)
        {
            rest.push_back(flag);
            continue;
        }
        if (i + 1 >= args.size())
            return util::make_error("invalid_argument", flag + " needs a value");
        // Takes the next argument whatever it looks like, even if it starts with "--idp-" itself.
        const std::string& value = args[++i];
        if (flag == "--idp-port")
        {
            unsigned number = 0;
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
            // The whole text must be a number: "80x" stops before its end, "-1" does not parse as
            // unsigned, and 65536 is over the limit.
            if (ec != std::errc() || end != value.data() + value.size() || number > 65535)
                return util::make_error("invalid_argument", "--idp-port needs a number from 0 to 65535");
            options.port = uint16_t(number);
        }
        else if (flag == "--idp-cert")
            options.cert_file = value;
        else if (flag == "--idp-key")
            options.key_file = value;
        else if (flag == "--idp-client-id" && !value.empty())
            options.settings.client_id = value;
        else if (flag == "--idp-client-secret-file")
        {
            auto secret = read_secret(value);
            if (!secret)
                return secret.error();
            options.settings.client_secret = std::move(*secret);
        }
        else
            return util::make_error("invalid_argument", "unknown or empty flag " + flag);
    }
    // The port is what turns the provider on, so certificate and key are required only with it.
    // Checked after the loop because flags may come in any order.
    if (options.port && (options.cert_file.empty() || options.key_file.empty()))
        return util::make_error("invalid_argument", "--idp-port needs --idp-cert and --idp-key");
    args = std::move(rest);
    return options;
}

} // namespace lurq::devserver::idp
