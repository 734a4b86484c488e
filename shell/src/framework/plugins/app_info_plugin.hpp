#pragma once

#include <memory>

#include "framework/bridge.hpp"
#include "framework/plugin.hpp"

namespace lurq::framework::plugins
{

/// Application facts for the pages: "app:version", "app:name" and "app:identifier", from the context.
class AppInfoPlugin : public Plugin
{
  public:
    explicit AppInfoPlugin(std::shared_ptr<Bridge> bridge) : m_bridge(std::move(bridge)) {}

    std::string_view name() const override { return "app-info"; }
    util::result<void> initialize(App& app) override;

  private:
    std::shared_ptr<Bridge> m_bridge;
};

} // namespace lurq::framework::plugins
