/*
 * Turns the argument list into Options, starting from the struct's defaults, so a flag that is
 * left out keeps its default. Flags without a value are handled first in the loop; the others
 * consume the next argument. The first error ends the parse, and the help text travels the same
 * error path under its own code.
 */
#include "app/options.hpp"

#include <charconv>

namespace lurq::devserver::app
{
namespace
{

// Both bounds are inclusive and the whole text must be a number: "80x" stops at the x and fails
// the end check, while "+80", " 80" and an empty text fail in from_chars. A value too big for 64
// bits fails through ec.
util::result<int64_t> parse_number(const std::string& flag, const std::string& text, int64_t min, int64_t max)
{
    int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max)
        return util::make_error("invalid_argument",
                                flag + " needs a number from " + std::to_string(min) + " to " + std::to_string(max));
    return value;
}

} // namespace

std::string usage()
{
    return "usage: lurq-devserver [--port 8787] [--control-port 8788] [--data DIR] [--strict] [--quiet]\n"
           "                      [--collaboration-groups]\n"
           "                      [--allow-origin ORIGIN]... [--access-ttl SECONDS] [--refresh-ttl SECONDS]\n"
           "                      [--google-issuer ISS] [--google-client-id ID]\n"
           "                      [--google-hs256-key-file FILE | --google-rs256-public-key-file PEM]\n"
           "Local stand-in for the Lurq backend, for development and tests only. Binds 127.0.0.1.\n";
}

util::result<Options> parse_options(const std::vector<std::string>& args)
{
    Options options;
    for (size_t i = 0; i < args.size(); ++i)
    {
        const std::string& flag = args[i];
        // Arguments are read left to right, so a bad flag before this one is reported instead, and
        // in "--data --help" the second word is taken as the directory.
        if (flag == "--help" || flag == "-h")
            return util::make_error("help", usage());
        if (flag == "--strict")
        {
            options.strict = true;
            continue;
        }
        if (flag == "--quiet")
        {
            options.quiet = true;
            continue;
        }
        if (flag == "--collaboration-groups")
        {
            options.collaboration_groups = true;
            continue;
        }
        // A new flag without a value has to be handled above this check, or it would swallow the
        // argument after it.
        if (i + 1 >= args.size())
            return util::make_error("invalid_argument", flag + " needs a value");
        // The increment makes the loop step over the value. A repeated flag overwrites its earlier
        // value, except --allow-origin, which collects them.
        const std::string& value = args[++i];
        if (flag == "--port" || flag == "--control-port")
        {
            // The range makes the narrowing to uint16_t below lossless; 0 is accepted.
            auto number = parse_number(flag, value, 0, 65535);
            if (!number)
                return number.error();
            (flag == "--port" ? options.port : options.control_port) = uint16_t(*number);
        }
        else if (flag == "--access-ttl" || flag == "--refresh-ttl")
        {
            // The upper bound is 315360000 seconds, ten years of 365 days.
            auto number = parse_number(flag, value, 1, 10LL * 365 * 24 * 3600);
            if (!number)
                return number.error();
            (flag == "--access-ttl" ? options.access_ttl_s : options.refresh_ttl_s) = *number;
        }
        else if (flag == "--data")
            options.data_dir = value;
        else if (flag == "--allow-origin")
            options.allow_origins.push_back(value);
        else if (flag == "--google-issuer")
            options.google_issuer = value;
        else if (flag == "--google-client-id")
            options.google_client_id = value;
        else if (flag == "--google-hs256-key-file")
            options.google_hs256_key_file = value;
        else if (flag == "--google-rs256-public-key-file")
            options.google_rs256_public_key_file = value;
        else
            return util::make_error("invalid_argument", "unknown flag " + flag);
    }
    // The default is not empty, so this catches an explicit empty value.
    if (options.data_dir.empty())
        return util::make_error("invalid_argument", "--data needs a directory");
    return options;
}

} // namespace lurq::devserver::app
