/*
 * Injects a script at document start that defines the device's time zone as a fixed window
 * property.
 */
#include "framework/plugins/time_zone_plugin.hpp"

#include <nlohmann/json.hpp>

#include "framework/web_view.hpp"

namespace lurq::framework::plugins
{

std::string time_zone_script(std::string_view zone)
{
    // dump() quotes and escapes both strings, so they stay valid script literals; configurable:
    // false prevents later redefinition.
    return "Object.defineProperty(window, " + nlohmann::json(time_zone_global_name).dump() +
           ", { value: " + nlohmann::json(zone).dump() + ", writable: false, configurable: false });";
}

void TimeZonePlugin::configure_web_view(const WindowConfig&, WebViewSetup& setup)
{
    setup.scripts.push_back(UserScript{time_zone_script(m_zone), UserScript::InjectAt::DocumentStart, false});
}

} // namespace lurq::framework::plugins
