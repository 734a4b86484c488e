#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "framework/bridge.hpp"
#include "framework/plugin.hpp"
#include "util/result.hpp"

namespace lurq::framework::plugins
{

/// Asks the window manager for attention. Main thread only.
class AttentionRequester
{
  public:
    virtual ~AttentionRequester() = default;
    /// Errors: "window_not_found".
    virtual util::result<void> request_user_attention(const std::string& window_label) = 0;
};

/// The window facility's three changes, on the calling window: "window:request_user_attention" (the urgency
/// hint, cleared when the window gets the focus), "window:set_badge_count" {count: whole number >= 0 or null},
/// kept but not drawn (this desktop has no taskbar badge), and "window:set_overlay_icon" {icon: 4096 numbers
/// 0-255, the RGBA of a 32 x 32 image, or null}, laid into the window's icon (null restores the plain icon).
class WindowAttentionPlugin : public Plugin
{
  public:
    WindowAttentionPlugin(std::shared_ptr<Bridge> bridge, std::shared_ptr<AttentionRequester> requester);
    std::string_view name() const override { return "window-attention"; }
    util::result<void> initialize(App& app) override;

    /// The last badge count a window set (none after null). Main thread only.
    std::optional<long long> badge_count(const std::string& window_label) const;

  private:
    std::shared_ptr<AttentionRequester> m_requester;
    std::shared_ptr<App*> m_app = std::make_shared<App*>(nullptr);
    std::shared_ptr<std::map<std::string, long long>> m_badges = std::make_shared<std::map<std::string, long long>>();
};

} // namespace lurq::framework::plugins
