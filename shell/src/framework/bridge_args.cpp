/*
 * Reads typed values out of a command's JSON arguments and reports failures in one format. The
 * required readers start with find_arg, which returns a pointer into the caller's args, and then
 * check or convert the value. The optional readers first treat an absent or null value as no
 * value. Exceptions from the JSON library on lookup or conversion are caught here and turned into
 * "invalid_argument" errors.
 */
#include "framework/bridge_args.hpp"

#include <climits>

namespace lurq::framework
{
namespace
{

util::Error arg_error(std::string_view key, std::string_view command, std::string_view parser_message)
{
    return util::make_error("invalid_argument", "invalid args `" + std::string(key) + "` for command `" +
                                                    std::string(command) + "`: " + std::string(parser_message));
}

// Looks the key up the way the JSON library's at() does, so a missing key carries its message.
util::result<const nlohmann::json*> find_arg(const nlohmann::json& args, std::string_view key, std::string_view command)
{
    try
    {
        // at() throws for a missing key and also when args is not an object, so both cases end in
        // the catch below. The pointer is valid only while args lives unchanged.
        return &args.at(std::string(key));
    }
    catch (const nlohmann::json::exception& e)
    {
        return arg_error(key, command, e.what());
    }
}

util::Error type_error(const nlohmann::json& value, std::string_view expected, std::string_view key,
                       std::string_view command)
{
    // Builds the text in the library's own form for checks made by hand, so a page sees one style:
    // a string passed as a number reads "type must be number, but is string".
    return arg_error(key, command,
                     "[json.exception.type_error.302] type must be " + std::string(expected) + ", but is " +
                         value.type_name());
}

template <class T>
util::result<T> read_as(const nlohmann::json& value, std::string_view key, std::string_view command)
{
    try
    {
        // The library's conversion rules decide what is accepted; a mismatch throws and is
        // reported under the key and command.
        return value.get<T>();
    }
    catch (const nlohmann::json::exception& e)
    {
        return arg_error(key, command, e.what());
    }
}

} // namespace

util::result<bool> arg_bool(const nlohmann::json& args, std::string_view key, std::string_view command)
{
    auto found = find_arg(args, key, command);
    if (!found)
    {
        return found.error();
    }
    return read_as<bool>(**found, key, command);
}

util::result<double> arg_number(const nlohmann::json& args, std::string_view key, std::string_view command)
{
    auto found = find_arg(args, key, command);
    if (!found)
    {
        return found.error();
    }
    // Checked by hand because get<double>() alone would turn true into 1.0.
    if (!(*found)->is_number())
    {
        return type_error(**found, "number", key, command);
    }
    return (*found)->get<double>();
}

util::result<long long> arg_integer(const nlohmann::json& args, std::string_view key, std::string_view command)
{
    auto found = find_arg(args, key, command);
    if (!found)
    {
        return found.error();
    }
    const nlohmann::json& value = **found;
    // The parser stores non-negative whole numbers as unsigned, so these need an upper bound
    // before the signed read: 9223372036854775807 passes, 9223372036854775808 is refused instead
    // of wrapping negative. Negative numbers skip the comparison. 3.0 is stored as a float and is
    // refused too.
    if (value.is_number_integer() && !(value.is_number_unsigned() && value.get<unsigned long long>() > LLONG_MAX))
    {
        return value.get<long long>();
    }
    return type_error(value, "integer", key, command);
}

util::result<std::string> arg_string(const nlohmann::json& args, std::string_view key, std::string_view command)
{
    auto found = find_arg(args, key, command);
    if (!found)
    {
        return found.error();
    }
    return read_as<std::string>(**found, key, command);
}

util::result<std::optional<std::string>> arg_optional_string(const nlohmann::json& args, std::string_view key,
                                                             std::string_view command)
{
    auto found = args.find(std::string(key));
    // find() reports absence without throwing, which suits an argument that may be left out. The
    // end test must come first, since the end iterator cannot be dereferenced.
    if (found == args.end() || found->is_null())
    {
        return std::optional<std::string>{};
    }
    auto text = read_as<std::string>(*found, key, command);
    if (!text)
    {
        // A present value of the wrong type is an error and is not read as absent.
        return text.error();
    }
    return std::optional<std::string>{std::move(*text)};
}

util::result<std::optional<long long>> arg_optional_integer(const nlohmann::json& args, std::string_view key,
                                                            std::string_view command)
{
    auto found = args.find(std::string(key));
    if (found == args.end() || found->is_null())
    {
        return std::optional<long long>{};
    }
    // This looks the key up a second time to reuse the type and range checks; since the value is
    // known to be there, only those checks can fail.
    auto number = arg_integer(args, key, command);
    if (!number)
    {
        return number.error();
    }
    return std::optional<long long>{*number};
}

util::result<nlohmann::json> arg_any(const nlohmann::json& args, std::string_view key, std::string_view command)
{
    auto found = find_arg(args, key, command);
    if (!found)
    {
        return found.error();
    }
    // No type check, so an explicit null comes back as a JSON null, unlike in the optional
    // readers, where it means no value.
    return **found;
}

} // namespace lurq::framework
