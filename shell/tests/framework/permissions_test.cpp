/*
 * Pins down what the default permission tables allow, by passing window labels, operations and
 * arguments to check_permission. One test covers operations that depend on the window alone,
 * another the URL scope of opener:open_url, and the last the matching rules of glob_match.
 * Refusals matter as much as grants here, so a widened table entry shows up as a failing row.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/permissions.hpp"

namespace lurq::framework
{
namespace
{

TEST(Permissions, GrantFacilityOperationsByWindowAndDenyEverythingElse)
{
    // Window labels are compared exactly: "Main" is refused where "main" is granted, and so is a
    // label without grants such as "settings". Secure storage is granted to "main" but not to
    // "tray-preview".
    const struct
    {
        const char* window;
        const char* operation;
        bool allowed;
    } cases[] = {
        {"main", "process:restart", true},
        {"tray-preview", "process:restart", true},
        {"main", "process:exit", false},
        {"tray-preview", "process:exit", false},
        {"main", "updater:check", true},
        {"tray-preview", "updater:download_and_install", true},
        {"main", "app:version", true},
        {"tray-preview", "notification:notify", true},
        {"main", "window:set_badge_count", true},
        {"main", "window:request_user_attention", true},
        {"main", "log:write", false},
        {"main", "secure_storage:get", true},
        {"main", "secure_storage:set", true},
        {"tray-preview", "secure_storage:get", false},
        {"tray-preview", "secure_storage:delete", false},
        {"settings", "app:version", false},
        {"Main", "app:version", false},
        {"main", "app:unknown", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.window) + " " + c.operation);
        // The arguments are an empty object, so the window and the operation alone decide the
        // outcome.
        auto checked = check_permission(default_permission_tables(), c.window, c.operation, nlohmann::json::object());
        EXPECT_EQ(checked.ok(), c.allowed);
        if (!checked.ok())
        {
            EXPECT_EQ(checked.error().code, "permission_denied");
        }
    }
}

TEST(Permissions, LimitTheOpenerToItsUrlScope)
{
    const struct
    {
        // Held as JSON, not as a string, so the rows can also pass a number and null, which must
        // be refused like a URL outside the scope.
        nlohmann::json url;
        bool allowed;
    } cases[] = {
        {"https://example.com/a?b=c", true},
        {"http://127.0.0.1:8080/", true},
        {"mailto:someone@example.com", true},
        {"tel:+15551234", true},
        {"ms-settings:notifications", true},
        {"ms-settings:notificationsX", false},
        {"ms-settings:privacy", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"HTTPS://example.com", false},
        {"lurq-app://localhost/index.html", false},
        {"data:text/html,hi", false},
        {" https://example.com", false},
        {"", false},
        {42, false},
        {nullptr, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.url.dump());
        // Both windows share the same opener scope, so each URL must get the same answer from
        // either of them.
        for (const char* window : {"main", "tray-preview"})
        {
            EXPECT_EQ(check_permission(default_permission_tables(), window, "opener:open_url", {{"url", c.url}}).ok(),
                      c.allowed);
        }
    }
    // A call with no url at all is refused as well; a missing argument must not count as
    // unrestricted.
    EXPECT_FALSE(check_permission(default_permission_tables(), "main", "opener:open_url", nlohmann::json::object()));
}

TEST(GlobMatch, MatchesWholeTextWithStarsOnly)
{
    // A star may stand for nothing ("a*" matches "a"), and "?" is an ordinary character. "a*b*c"
    // fails on "aXcYb" because no "c" follows the "b", and "a*c" fails on "abcx" because the text
    // must be used up to its end.
    const struct
    {
        const char* pattern;
        const char* text;
        bool match;
    } cases[] = {
        {"a*", "a", true},      {"a*", "abc", true},      {"*c", "abc", true},       {"a*c", "abxc", true},
        {"a*c", "abcx", false}, {"abc", "abc", true},     {"abc", "abcd", false},    {"*", "", true},
        {"a**b", "ab", true},   {"a*b*c", "aXbYc", true}, {"a*b*c", "aXcYb", false}, {"?", "x", false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(glob_match(c.pattern, c.text), c.match) << c.pattern << " / " << c.text;
    }
}

} // namespace
} // namespace lurq::framework
