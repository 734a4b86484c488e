/*
 * Converts between epoch milliseconds and ISO 8601 text through the C library's UTC calendar
 * functions, so the local time zone plays no part.
 */
#include "http/iso_time.hpp"

#include <cstdio>
#include <ctime>
#include <regex>

namespace lurq::devserver::http
{

std::string iso_utc(int64_t ms)
{
    int64_t seconds = ms / 1000;
    int64_t millis = ms % 1000;
    // Division truncates toward zero, so times before 1970 need a borrow: -1 ms becomes second -1
    // and 999 ms, printed as 1969-12-31T23:59:59.999Z.
    if (millis < 0)
    {
        millis += 1000;
        seconds -= 1;
    }
    const std::time_t t = std::time_t(seconds);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[80];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, int(millis));
    return text;
}

std::optional<int64_t> parse_iso_utc(std::string_view text)
{
    static const std::regex form(
        R"((\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2})(\.(\d{1,9}))?(Z|([+-])(\d{2}):(\d{2})))");
    std::match_results<std::string_view::const_iterator> m;
    if (!std::regex_match(text.begin(), text.end(), m, form))
        return std::nullopt;
    auto number = [&](int group) { return std::stoi(m[group].str()); };
    std::tm tm{};
    tm.tm_year = number(1) - 1900;
    tm.tm_mon = number(2) - 1;
    tm.tm_mday = number(3);
    tm.tm_hour = number(4);
    tm.tm_min = number(5);
    tm.tm_sec = number(6);
    // Second 60 is let through for leap seconds; timegm carries it into the next minute.
    if (tm.tm_mon < 0 || tm.tm_mon > 11 || tm.tm_mday < 1 || tm.tm_mday > 31 || tm.tm_hour > 23 || tm.tm_min > 59 ||
        tm.tm_sec > 60)
        return std::nullopt;
    int64_t ms = int64_t(timegm(&tm)) * 1000;
    // Padding and cutting give exactly three digits: ".5" becomes 500 and ".123456" becomes 123.
    if (m[8].matched)
        ms += std::stoi((m[8].str() + "00").substr(0, 3));
    if (m[10].matched)
    {
        // Local time at "+02:00" is ahead of UTC, so 7200000 ms are subtracted.
        const int64_t offset = (number(11) * 60 + number(12)) * 60000;
        ms += m[10].str() == "+" ? -offset : offset;
    }
    return ms;
}

} // namespace lurq::devserver::http
