#pragma once

#include <string>
#include <string_view>

#include "framework/plugin.hpp"

namespace lurq::framework::plugins
{

/// The global through which the pages find the device's time zone.
inline constexpr std::string_view time_zone_global_name = "__LURQ_TIME_ZONE__";

/// The document-start script that defines the time zone global as `zone`, read-only.
std::string time_zone_script(std::string_view zone);

/// Hands the pages the device's time zone as the platform names it. The pages would otherwise ask their date
/// library, whose first answer loads its locale data: a noticeable part of a start that only needs the name.
class TimeZonePlugin : public Plugin
{
  public:
    explicit TimeZonePlugin(std::string zone) : m_zone(std::move(zone)) {}

    std::string_view name() const override { return "time-zone"; }
    void configure_web_view(const WindowConfig& window, WebViewSetup& setup) override;

  private:
    std::string m_zone;
};

} // namespace lurq::framework::plugins
