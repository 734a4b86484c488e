// The mini-app catalogue: a fixed set of tools and a game, so chats and the quick bar can name the apps pinned on
// a phone. A conversation's catalogue (bridge protocol 4) is read by its members only; without a conversation
// the general one answers. Nothing here opens an app: the desktop never does.

#include "app/app.hpp"
#include "app/areas.hpp"
#include "http/params.hpp"
#include "im/conversations.hpp"

namespace lurq::devserver::quickbar
{
namespace
{

using app::Access;
using app::Context;
using nlohmann::json;

const json& catalogue()
{
    static const json items = json::array({
        {{"appKey", "tarot"},
         {"kind", "tool"},
         {"name", {{"en-US", "Tarot"}, {"zh-CN", "塔罗"}, {"ko-KR", "타로"}}},
         {"iconUrl", nullptr},
         {"protocol", 2},
         {"version", "1.4.0"},
         {"entry", "index.html"},
         {"chrome", "capsule"}},
        {{"appKey", "focus-timer"},
         {"kind", "tool"},
         {"name", {{"en-US", "Focus timer"}, {"zh-CN", "专注计时"}}},
         {"iconUrl", nullptr},
         {"protocol", 4},
         {"version", "2.0.1"},
         {"entry", "index.html"},
         {"chrome", "header"}},
        {{"appKey", "sea-quiz"},
         {"kind", "game"},
         {"name", {{"en-US", "Sea quiz"}, {"zh-CN", "海洋问答"}, {"ko-KR", "바다 퀴즈"}}},
         {"iconUrl", nullptr},
         {"protocol", 3},
         {"version", "0.9.0"},
         {"entry", "index.html"},
         {"chrome", "capsule"}},
    });
    return items;
}

http::Response list_mini_apps(Context& context)
{
    auto protocol = http::query_int(context.request, "supportedProtocol", 1, 16);
    if (!protocol)
        return http::fail(protocol.error());
    const int64_t supported = protocol->value_or(2);
    const auto conversation = context.request.query_value("conversationId");
    if (conversation)
    {
        auto member = im::require_member(context.app.db(), *conversation, context.user_no);
        if (!member)
            return http::fail(member.error());
    }
    json items = json::array();
    for (const auto& item : catalogue())
    {
        // an app whose bridge the client cannot speak is left out
        if (item["protocol"].get<int64_t>() > supported)
            continue;
        json entry = item;
        entry["pinned"] = false;
        entry["pinnedAt"] = nullptr;
        items.push_back(std::move(entry));
    }
    return http::ok({{"items", items}});
}

void install(app::App&, app::Router& api, app::Router&)
{
    api.add("GET", "/api/mini-apps", Access::user, list_mini_apps);
}

LURQ_DEVSERVER_AREA("mini-apps", install);

} // namespace
} // namespace lurq::devserver::quickbar
