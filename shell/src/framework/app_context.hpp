#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/permissions.hpp"
#include "framework/window.hpp"

namespace lurq::framework
{

class AssetTable;

struct UpdaterSettings
{
    std::vector<std::string> endpoints;
    std::string public_key; // base64 of the two-line public-key file
};

/// The fixed application context: identity, windows, updater settings, icon, permission tables and the
/// embedded pages. Read-only once built; owned by the framework's run step.
struct AppContext
{
    std::string product_name;
    std::string version;
    std::string identifier;
    std::vector<WindowConfig> windows;
    std::vector<std::string> bundle_icons;
    RgbaImage default_window_icon;
    std::optional<std::string> content_security_policy; // none: no policy header is added
    bool global_script_interface = true;
    UpdaterSettings updater;
    PermissionTables permissions;
    const AssetTable* assets = nullptr; // the linked-in table; lives for the whole process
};

} // namespace lurq::framework
