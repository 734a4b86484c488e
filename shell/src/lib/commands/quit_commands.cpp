/*
 * Hands the page's flush token to QuitFlow.
 */
#include "framework/app.hpp"
#include "framework/bridge_args.hpp"
#include "lib/commands/command_table.hpp"
#include "lib/quit_flow.hpp"

namespace lurq::lib::commands
{

void flush_before_quit_done(const CommandCall& call, framework::InvokeResolver reply)
{
    auto token = framework::arg_string(call.args, "token", "flush_before_quit_done");
    if (!token)
    {
        return reply(token.error());
    }
    if (auto* quit = call.app == nullptr ? nullptr : call.app->try_state<QuitFlow>())
    {
        // A first matching token makes `flushed` call `app.exit(0)` before the reply below is
        // given; a wrong token gets the same null reply.
        quit->flushed(*call.app, *token);
    }
    reply(nlohmann::json(nullptr));
}

} // namespace lurq::lib::commands
