/*
 * Checks a page's call and routes it to a handler. handle_message wraps the reply, parses the
 * text, compares the invoke key and then picks the application sink or a registered operation by
 * the command name. Failures along the way, exceptions included, become an error passed to the
 * same reply. The handlers, sink and permissions are members that calls only read.
 */
#include "framework/bridge.hpp"

#include <atomic>
#include <memory>
#include <stdexcept>

#include "framework/bridge_message.hpp"
#include "framework/logging.hpp"
#include "util/crypto.hpp"

namespace lurq::framework
{
namespace
{

std::string make_invoke_key()
{
    // The key is 32 random bytes in hex. Throwing here leaves the constructor, so no Bridge exists
    // without a key.
    auto bytes = util::random_bytes(32);
    if (!bytes)
    {
        // Without a key the bridge cannot tell our pages from foreign frames; not starting is the safe answer.
        throw std::runtime_error("bridge: no random source for the invoke key");
    }
    return util::to_hex(*bytes);
}

} // namespace

Bridge::Bridge() : m_invoke_key(make_invoke_key()) {}

void Bridge::add_operation(std::string name, OperationHandler handler)
{
    m_operations[std::move(name)] = std::move(handler);
}

void Bridge::handle_message(std::string_view text, std::string_view window_label, InvokeResolver raw_reply) const
{
    // A handler that replies and then throws must not answer twice.
    auto answered = std::make_shared<std::atomic<bool>>(false);
    // Handlers may copy the reply and keep it after this call returns, so the flag is shared by
    // all copies. exchange lets just the first caller through, even when two threads answer
    // together; later outcomes are dropped.
    InvokeResolver reply = [answered, raw_reply = std::move(raw_reply)](util::result<nlohmann::json> outcome)
    {
        if (!answered->exchange(true))
        {
            raw_reply(std::move(outcome));
        }
    };
    auto request = parse_bridge_message(text);
    if (!request)
    {
        return reply(request.error());
    }
    // The time this comparison takes does not reveal how much of a guessed key was right.
    if (!util::constant_time_equal(request->key, m_invoke_key))
    {
        return reply(util::make_error("permission_denied", "call without the bridge's invoke key"));
    }
    try
    {
        if (request->command.find(':') == std::string::npos)
        {
            if (!m_app_commands)
            {
                return reply(util::make_error("command_not_found", "command " + request->command + " not found"));
            }
            // The command is copied while the arguments are moved, because the catch blocks still
            // need the name for the log.
            return m_app_commands(Invocation{request->command, std::move(request->args), std::string(window_label)},
                                  reply);
        }
        // Registration is looked up before permission, so an unknown name gives
        // "command_not_found" whatever the window may do.
        auto operation = m_operations.find(request->command);
        if (operation == m_operations.end())
        {
            return reply(util::make_error("command_not_found", "command " + request->command + " not found"));
        }
        auto allowed = check_permission(m_permissions, window_label, request->command, request->args);
        if (!allowed)
        {
            return reply(allowed.error());
        }
        // Passing a copy of reply keeps one here for the catch blocks. They see only what is
        // thrown before the handler returns; work it leaves running must report its own failures.
        operation->second(request->args, CallContext{std::string(window_label)}, reply);
    }
    catch (const std::exception& e)
    {
        app_log()->error("bridge: {} failed: {}", request->command, e.what());
        reply(util::make_error("internal_error", e.what()));
    }
    catch (...)
    {
        app_log()->error("bridge: {} failed", request->command);
        reply(util::make_error("internal_error"));
    }
}

} // namespace lurq::framework
