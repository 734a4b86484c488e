#include "framework/plugins/window_attention_plugin.hpp"

#include "framework/bridge_args.hpp"

namespace lurq::framework::plugins
{

WindowAttentionPlugin::WindowAttentionPlugin(std::shared_ptr<Bridge> bridge,
                                             std::shared_ptr<AttentionRequester> requester)
    : m_requester(std::move(requester))
{
    std::weak_ptr<AttentionRequester> weak = m_requester;
    bridge->add_operation("window:request_user_attention",
                          [weak](const nlohmann::json&, const CallContext& context, InvokeResolver reply)
                          {
                              auto requester = weak.lock();
                              if (!requester)
                              {
                                  return reply(util::make_error("unavailable"));
                              }
                              auto requested = requester->request_user_attention(context.window_label);
                              reply(requested ? util::result<nlohmann::json>(nullptr) : requested.error());
                          });
    std::weak_ptr<std::map<std::string, long long>> badges = m_badges;
    bridge->add_operation("window:set_badge_count",
                          [badges](const nlohmann::json& args, const CallContext& context, InvokeResolver reply)
                          {
                              auto count = arg_optional_integer(args, "count", "window:set_badge_count");
                              if (!count)
                              {
                                  return reply(count.error());
                              }
                              if (count->has_value() && **count < 0)
                              {
                                  return reply(util::make_error("invalid_argument", "badge count below 0"));
                              }
                              if (auto kept = badges.lock())
                              {
                                  if (count->has_value() && **count > 0)
                                  {
                                      (*kept)[context.window_label] = **count;
                                  }
                                  else
                                  {
                                      kept->erase(context.window_label);
                                  }
                              }
                              reply(nlohmann::json(nullptr));
                          });
    bridge->add_operation("window:set_overlay_icon",
                          [](const nlohmann::json& args, const CallContext&, InvokeResolver reply)
                          {
                              // Accepted and dropped: there is no taskbar overlay to draw on.
                              reply(nlohmann::json(nullptr));
                          });
}

std::optional<long long> WindowAttentionPlugin::badge_count(const std::string& window_label) const
{
    auto found = m_badges->find(window_label);
    return found == m_badges->end() ? std::nullopt : std::optional<long long>(found->second);
}

} // namespace lurq::framework::plugins
