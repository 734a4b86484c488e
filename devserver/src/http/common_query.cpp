/*
 * Refuses requests whose query values or agent headers lack the expected form. Both entry checks
 * stop at the first fault and return an error naming it, so the order of the tests decides which
 * fault a client sees. They share matches, whose compiled patterns live as long as the process and
 * are guarded by a mutex.
 */
#include "http/common_query.hpp"

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <regex>

namespace lurq::devserver::http
{
namespace
{

// Patterns are compiled once; std::regex construction dominates otherwise.
bool matches(const std::string& text, const char* pattern)
{
    static std::mutex mutex;
    // Keyed by the pointer, not by the text, so callers must pass string literals; a reused buffer
    // would find the pattern compiled for its former content.
    static std::map<const char*, std::regex> compiled;
    const std::regex* re = nullptr;
    {
        std::lock_guard lock(mutex);
        auto it = compiled.find(pattern);
        if (it == compiled.end())
            it = compiled.emplace(pattern, std::regex(pattern)).first;
        // The pointer stays valid after the lock is released, because a map does not move its
        // nodes and nothing is erased here. Matching then runs without holding up other threads.
        re = &it->second;
    }
    return std::regex_match(text, *re);
}

util::Error bad(const std::string& name, const std::string& why)
{
    return util::make_error("invalid_argument", "common query value `" + name + "` " + why);
}

bool agent_path(const std::string& path)
{
    if (path.rfind("/api/auth/", 0) == 0)
        return true;
    if (path.rfind("/api/spaces", 0) != 0)
        return false;
    // "/api/spaces" has 11 characters, so index 11 is the first one after it: "/api/spaces/7"
    // matches and "/api/spacesuit" does not.
    return path.size() == 11 || path[11] == '/' || path[11] == '?';
}

/// The onboarding presets take `version` as the presets' own version ("2"), in the place of the app version.
bool presets_path(const std::string& path)
{
    return path == "/api/onboarding/reminder-presets" || path == "/api/onboarding/notebook-presets";
}

} // namespace

util::result<void> check_common_query(const Request& request)
{
    struct Rule
    {
        const char* name;
        const char* pattern;
    };
    static const Rule required[] = {
        {"cardCatalog", "5"}, {"channel", "\\S(.*\\S)?"}, {"version", "\\d+\\.\\d+\\.\\d+([-+][0-9A-Za-z.-]+)?"},
        {"build", "\\d+"},    {"api_region", "global"},
    };
    for (const auto& rule : required)
    {
        auto value = request.query_value(rule.name);
        // Just the exact "2" skips the pattern. An absent value is not equal to "2", so it still
        // ends as missing.
        if (std::string(rule.name) == "version" && presets_path(request.path) && value == "2")
            continue;
        if (!value)
            return bad(rule.name, "is missing");
        // The whole text has to match: as a version, "1.2.3-beta.1" passes and "1.2" fails.
        if (!matches(*value, rule.pattern))
            return bad(rule.name, "is malformed");
    }
    if (auto lang = request.query_value("api_lang"); lang && !matches(*lang, "[A-Za-z]{2,8}(-[A-Za-z0-9]{1,8})*"))
        return bad("api_lang", "is not a language tag");
    if (auto tz = request.query_value("api_tz"); tz && !matches(*tz, "[A-Za-z0-9_+\\-]+(/[A-Za-z0-9_+\\-]+)*"))
        return bad("api_tz", "is not a time zone name");
    for (const char* never : {"deviceId", "flavor", "platform", "tiktok_install_id", "meta_install_id"})
    {
        // Presence alone is refused, even with an empty value.
        if (request.query_value(never))
            return bad(never, "is never sent by the desktop");
    }
    if (agent_path(request.path))
    {
        for (const char* header : {"x-lurq-direct-ai", "x-lurq-agent-settings"})
        {
            // An absent header reads as an empty text, so missing and wrong values end in the same
            // error.
            if (request.header(header) != "1")
                return util::make_error("invalid_argument", std::string("header ") + header + " must be \"1\" here");
        }
    }
    return util::success();
}

util::result<void> check_socket_query(const Request& request)
{
    auto version = request.query_value("version");
    if (!version || !matches(*version, "\\d+\\.\\d+\\.\\d+([-+][0-9A-Za-z.-]+)?"))
        return bad("version", "is missing or malformed");
    auto type = request.query_value("clientType");
    if (!type || (*type != "desktop" && *type != "web"))
        return bad("clientType", "must be \"desktop\" or \"web\"");
    // An absent value is nullopt, which differs from "1" and is refused too.
    if (request.query_value("imBigOctopus") != std::optional<std::string>("1"))
        return bad("imBigOctopus", "must be \"1\"");
    return util::success();
}

} // namespace lurq::devserver::http
