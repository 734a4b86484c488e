#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "util/result.hpp"

namespace lurq::framework
{

/// Which windows may call which facility operation. Anything not listed is refused (deny by default).
/// Application commands are not in here: every window may call them.
struct PermissionTables
{
    /// Operation name ("opener:open_url") to the window labels granted it.
    std::map<std::string, std::vector<std::string>, std::less<>> grants;
    /// Glob patterns ("*" matches any run of characters) that limit the URL opener's `url`.
    std::vector<std::string> opener_url_scope;
};

/// The shell's table: every facility operation the pages use is granted to "main" and "tray-preview" only,
/// except secure storage ("main" only); process exit and logging are granted to nobody.
PermissionTables default_permission_tables();

/// Ok when `window_label` may call `operation` with `args`; otherwise "permission_denied". The opener's
/// `url` must also match the URL scope. Safe from any thread.
util::result<void> check_permission(const PermissionTables& table, std::string_view window_label,
                                    std::string_view operation, const nlohmann::json& args);

/// Whole-text glob match where "*" is the only wildcard.
bool glob_match(std::string_view pattern, std::string_view text);

} // namespace lurq::framework
