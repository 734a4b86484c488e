#include "app/app.hpp"
#include "app/areas.hpp"

namespace lurq::devserver::probe
{
namespace
{

/// The page whose HTTP 200 tells the client the internet is reachable; faults on this path stage an outage.
http::Response connectivity(app::Context&)
{
    return http::ok();
}

void install(app::App&, app::Router& api, app::Router&)
{
    api.add("GET", "/probe/connectivity", app::Access::anonymous, connectivity);
}

LURQ_DEVSERVER_AREA("probe", install);

} // namespace
} // namespace lurq::devserver::probe
