/*
 * Answers the signed-in user's island list by turning two query switches into CardOptions and
 * handing them to space_cards.
 */
#include "app/app.hpp"
#include "app/areas.hpp"
#include "spaces/space_cards.hpp"

namespace lurq::devserver::spaces
{
namespace
{

http::Response list_spaces(app::Context& context)
{
    CardOptions options;
    // Only the exact text "true" switches an option on; "1", "TRUE" or a missing value leaves it
    // off.
    options.include_archived = context.request.query_value("includeArchived") == std::optional<std::string>("true");
    options.include_hidden_direct_ai =
        context.request.query_value("includeHiddenDirectAi") == std::optional<std::string>("true");
    return http::ok(space_cards(context.app.db(), context.user_no, options));
}

void install(app::App&, app::Router& api, app::Router&)
{
    api.add("GET", "/api/spaces", app::Access::user, list_spaces);
}

LURQ_DEVSERVER_AREA("spaces", install);

} // namespace
} // namespace lurq::devserver::spaces
