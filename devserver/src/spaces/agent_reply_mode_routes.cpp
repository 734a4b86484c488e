// How the island's octopus joins the group chat: PUT /api/spaces/{spaceNo}/agent/reply-mode {replyMode}, where
// "FREE" lets it answer any message and "MENTION_ONLY" only the ones that name it. The space cards carry the mode
// to every member on their next read of the list; a cross-region island's retried write (same Idempotency-Key)
// gets the first answer from the router.
#include "app/app.hpp"
#include "app/areas.hpp"
#include "http/params.hpp"
#include "im/islands.hpp"

namespace lurq::devserver::spaces
{
namespace
{

using app::Access;
using app::Context;

bool known_reply_mode(const std::string& mode)
{
    return mode == "FREE" || mode == "MENTION_ONLY";
}

http::Response put_reply_mode(Context& context)
{
    auto& db = context.app.db();
    auto member = im::island_member(db, context.params["spaceNo"], context.user_no, "agent_reply_mode.write");
    if (!member)
        return http::fail(member.error());
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    auto mode = http::required_string(*body, "replyMode", 32);
    if (!mode)
        return http::fail(mode.error());
    if (!known_reply_mode(*mode))
        return http::fail(400, "replyMode must be FREE or MENTION_ONLY");
    db.exec("UPDATE spaces SET agent_reply_mode = ? WHERE space_no = ?", *mode, *member->space_no);
    return http::ok({{"replyMode", *mode}});
}

void install(app::App&, app::Router& api, app::Router&)
{
    api.add("PUT", "/api/spaces/{spaceNo}/agent/reply-mode", Access::user, put_reply_mode);
}

LURQ_DEVSERVER_AREA("agent-reply-mode", install);

} // namespace
} // namespace lurq::devserver::spaces
