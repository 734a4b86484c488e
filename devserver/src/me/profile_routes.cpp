/*
 * Gives signed-in users two routes: one returns their own profile record, the other tries a
 * nickname against the rules without storing it. A refused name is a normal reply of false; errors
 * are kept for a bad request body.
 */
#include <string>

#include "app/app.hpp"
#include "app/areas.hpp"
#include "me/nickname_rules.hpp"
#include "me/profile_record.hpp"

namespace lurq::devserver::me
{
namespace
{

using app::Access;
using app::Context;
using nlohmann::json;

http::Response get_profile(Context& context)
{
    return http::ok(profile_record(context.app.db(), context.user_no));
}

/// `data` true when the name would be accepted by the profile write (PUT "/api/me/profile", avatars area).
http::Response check_nickname(Context& context)
{
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    // A missing nickname becomes JSON null, so it fails the text test below just as a number
    // would.
    const json nickname = body->value("nickname", json());
    if (!nickname.is_string())
        return http::fail(400, "nickname must be a text");
    return http::ok(!nickname_refusal(nickname.get<std::string>()).has_value());
}

void install(app::App&, app::Router& api, app::Router&)
{
    api.add("GET", "/api/me/profile", Access::user, get_profile);
    api.add("POST", "/api/user/check-nickname", Access::user, check_nickname);
}

LURQ_DEVSERVER_AREA("me-profile", install);

} // namespace
} // namespace lurq::devserver::me
