/*
 * Decides whether a window may run a facility operation, using a table that maps operation names
 * to window labels. default_permission_tables builds the table, and check_permission looks the
 * operation up in it and refuses one without an entry. The URL opener gets a second test, where
 * glob_match compares its url argument with the scope patterns. No state is kept here, so the
 * answer depends on the arguments alone.
 */
#include "framework/permissions.hpp"

#include <algorithm>

namespace lurq::framework
{
namespace
{

constexpr std::string_view opener_operation = "opener:open_url";

} // namespace

PermissionTables default_permission_tables()
{
    const std::vector<std::string> both = {"main", "tray-preview"};
    const std::vector<std::string> main_only = {"main"};
    PermissionTables table;
    for (const char* operation : {
             "app:version",
             "app:name",
             "app:identifier",
             "window:request_user_attention",
             "window:set_badge_count",
             "window:set_overlay_icon",
             "notification:is_permission_granted",
             "notification:request_permission",
             "notification:notify",
             "opener:open_url",
             "process:restart",
             "updater:check",
             "updater:download",
             "updater:install",
             "updater:download_and_install",
         })
    {
        table.grants.emplace(operation, both);
    }
    // The session's tokens live here; the preview window never needs them.
    for (const char* operation : {"secure_storage:get", "secure_storage:set", "secure_storage:delete"})
    {
        table.grants.emplace(operation, main_only);
    }
    table.opener_url_scope = {"mailto:*", "tel:*", "http://*", "https://*", "ms-settings:notifications"};
    return table;
}

bool glob_match(std::string_view pattern, std::string_view text)
{
    // Iterative matcher with one backtrack point: linear enough for URL-sized inputs, no recursion.
    std::size_t p = 0, t = 0, star = std::string_view::npos, mark = 0;
    while (t < text.size())
    {
        // Tested before the literal comparison, so a star in the pattern stays a wildcard even
        // where the text also has a '*'.
        if (p < pattern.size() && pattern[p] == '*')
        {
            star = p++;
            mark = t;
        }
        else if (p < pattern.size() && pattern[p] == text[t])
        {
            ++p;
            ++t;
        }
        else if (star != std::string_view::npos)
        {
            // On a mismatch the last star takes one more character and the pattern behind it is
            // retried. For "*ab" on "aab", 'b' fails at index 1, mark goes from 0 to 1, and "ab"
            // then matches from there.
            p = star + 1;
            t = ++mark;
        }
        else
        {
            return false;
        }
    }
    // Stars left over match an empty run, so "tel:*" accepts "tel:".
    while (p < pattern.size() && pattern[p] == '*')
    {
        ++p;
    }
    return p == pattern.size();
}

util::result<void> check_permission(const PermissionTables& table, std::string_view window_label,
                                    std::string_view operation, const nlohmann::json& args)
{
    auto grant = table.grants.find(operation);
    if (grant == table.grants.end() ||
        std::find(grant->second.begin(), grant->second.end(), window_label) == grant->second.end())
    {
        return util::make_error("permission_denied",
                                std::string(operation) + " not allowed for window `" + std::string(window_label) + "`");
    }
    if (operation == opener_operation)
    {
        auto url = args.find("url");
        // Must come before get_ref below, which throws when the value is not a string.
        if (url == args.end() || !url->is_string())
        {
            return util::make_error("permission_denied", "opener:open_url needs a url to check against its scope");
        }
        const auto& text = url->get_ref<const std::string&>();
        bool allowed = std::any_of(table.opener_url_scope.begin(), table.opener_url_scope.end(),
                                   [&](const std::string& pattern) { return glob_match(pattern, text); });
        if (!allowed)
        {
            return util::make_error("permission_denied", "url not allowed by the opener's scope");
        }
    }
    return util::success();
}

} // namespace lurq::framework
