#include "app/app.hpp"
#include "app/areas.hpp"

namespace lurq::devserver::wallet
{
namespace
{

using app::Access;
using app::Context;

/// The balance as the server books it; an account that never earned a shell has none.
http::Response my_wallet(Context& context)
{
    const auto row =
        context.app.db().query_one("SELECT balance, debt_outstanding FROM wallets WHERE user_no = ?", context.user_no);
    return http::ok({{"balance", row ? (*row)["balance"] : nlohmann::json(0)},
                     {"debtOutstanding", row ? (*row)["debt_outstanding"] : nlohmann::json(0)}});
}

void install(app::App&, app::Router& api, app::Router&)
{
    api.add("GET", "/api/wallet/me", Access::user, my_wallet);
}

LURQ_DEVSERVER_AREA("wallet", install);

} // namespace
} // namespace lurq::devserver::wallet
