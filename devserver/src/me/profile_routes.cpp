#include "app/app.hpp"
#include "app/areas.hpp"
#include "me/profile_record.hpp"

namespace lurq::devserver::me
{
namespace
{

using app::Access;
using app::Context;

http::Response get_profile(Context& context)
{
    return http::ok(profile_record(context.app.db(), context.user_no));
}

void install(app::App&, app::Router& api, app::Router&)
{
    api.add("GET", "/api/me/profile", Access::user, get_profile);
}

LURQ_DEVSERVER_AREA("me-profile", install);

} // namespace
} // namespace lurq::devserver::me
