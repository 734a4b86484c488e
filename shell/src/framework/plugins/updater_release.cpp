/*
 * Turns the text of an update feed into the Release for one target. parse_release reads the
 * top-level strings, then the target's entry under `platforms`, taking each string through
 * member_string; the first problem ends the parse with "invalid_feed".
 */
#include "framework/plugins/updater_release.hpp"

#include <nlohmann/json.hpp>

namespace lurq::framework::plugins
{
namespace
{

// A missing member and a null one count the same: an error if required, otherwise an empty string.
// A value of another type is an error even for an optional member, while an empty string passes
// even for a required one.
util::result<std::string> member_string(const nlohmann::json& object, const char* key, bool required)
{
    auto found = object.find(key);
    if (found == object.end() || found->is_null())
    {
        if (required)
        {
            return util::make_error("invalid_feed", std::string("release record has no `") + key + "`");
        }
        return std::string();
    }
    if (!found->is_string())
    {
        return util::make_error("invalid_feed", std::string("release record's `") + key + "` is not a string");
    }
    return found->get<std::string>();
}

} // namespace

std::string_view update_target()
{
#if defined(__aarch64__)
    return "linux-aarch64";
#else
    return "linux-x86_64";
#endif
}

util::result<Release> parse_release(std::string_view feed_text, std::string_view target)
{
    // The `false` turns off exceptions, so malformed text comes back as a discarded value that the
    // next test catches.
    nlohmann::json feed = nlohmann::json::parse(feed_text, nullptr, false);
    if (feed.is_discarded() || !feed.is_object())
    {
        return util::make_error("invalid_feed", "the update feed is not a JSON object");
    }
    Release release;
    // The tuples carry pointers into `release`, so the loop fills its fields directly.
    for (auto [key, field, required] :
         {std::tuple{"version", &release.version, true}, std::tuple{"notes", &release.notes, false},
          std::tuple{"pub_date", &release.pub_date, false}})
    {
        auto value = member_string(feed, key, required);
        if (!value)
        {
            return value.error();
        }
        *field = std::move(*value);
    }
    auto platforms = feed.find("platforms");
    if (platforms == feed.end() || !platforms->is_object())
    {
        return util::make_error("invalid_feed", "release record has no `platforms` object");
    }
    // Only the entry for `target` is looked at; a malformed entry for another platform does not
    // fail the parse.
    auto entry = platforms->find(std::string(target));
    if (entry == platforms->end() || !entry->is_object())
    {
        return util::make_error("invalid_feed", "release record has no package for " + std::string(target));
    }
    for (auto [key, field] : {std::pair{"url", &release.url}, std::pair{"signature", &release.signature}})
    {
        auto value = member_string(*entry, key, true);
        if (!value)
        {
            return value.error();
        }
        *field = std::move(*value);
    }
    return release;
}

} // namespace lurq::framework::plugins
