/*
 * Converts between the bridge's JSON text and its C++ values in both directions.
 * parse_bridge_message checks an incoming call step by step and returns the first problem as an
 * error. encode_bridge_reply turns an outcome into reply text, using rejection_text for errors and
 * to_ascii_json for the output.
 */
#include "framework/bridge_message.hpp"

namespace lurq::framework
{

util::result<BridgeRequest> parse_bridge_message(std::string_view text)
{
    // Tested before parsing so that an oversized text costs no parser memory; exactly 4194304
    // bytes still pass.
    if (text.size() > max_bridge_message_bytes)
    {
        return util::make_error("invalid_message", "bridge message too large");
    }
    nlohmann::json parsed;
    try
    {
        parsed = nlohmann::json::parse(text);
    }
    catch (const nlohmann::json::exception& e)
    {
        return util::make_error("invalid_message", e.what());
    }
    if (!parsed.is_object())
    {
        return util::make_error("invalid_message", "bridge message is not an object");
    }
    auto key = parsed.find("key");
    auto cmd = parsed.find("cmd");
    // Only the type is checked; an empty key gets through here and is left for the caller to
    // compare.
    if (key == parsed.end() || !key->is_string())
    {
        return util::make_error("invalid_message", "bridge message has no string `key`");
    }
    if (cmd == parsed.end() || !cmd->is_string() || cmd->get_ref<const std::string&>().empty())
    {
        return util::make_error("invalid_message", "bridge message has no command name");
    }
    // Without "args" the handler gets an empty object, so it need not deal with null. An explicit
    // null is present but no object, and is refused below.
    BridgeRequest request{key->get<std::string>(), cmd->get<std::string>(), nlohmann::json::object()};
    if (auto args = parsed.find("args"); args != parsed.end())
    {
        if (!args->is_object())
        {
            return util::make_error("invalid_message",
                                    "bridge arguments of `" + request.command + "` are not an object");
        }
        request.args = std::move(*args);
    }
    return request;
}

std::string to_ascii_json(const nlohmann::json& value)
{
    return value.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
}

std::string rejection_text(const util::Error& error)
{
    return error.message.empty() ? error.code : error.code + ": " + error.message;
}

std::string encode_bridge_reply(const util::result<nlohmann::json>& outcome)
{
    nlohmann::json reply = nlohmann::json::object();
    // "ok" tells the reader which other member exists: "value" or "error", never both.
    reply["ok"] = outcome.ok();
    if (outcome.ok())
    {
        reply["value"] = outcome.value();
    }
    else
    {
        reply["error"] = rejection_text(outcome.error());
    }
    return to_ascii_json(reply);
}

} // namespace lurq::framework
