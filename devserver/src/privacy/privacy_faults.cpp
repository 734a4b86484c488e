/*
 * Parses, serializes and hands out the test faults. parse_faults builds a fresh set from a body;
 * take then returns a copy for each call and counts `times` down in the object it is called on, so
 * the caller must keep that object and do its own locking.
 */
#include "privacy/privacy_faults.hpp"

namespace lurq::devserver::privacy
{

using nlohmann::json;

PrivacyFaults PrivacyFaults::take()
{
    // A set with no fault switched on is not counted. With times = 2, two calls get the faults and
    // the third gets none; at -1 the count never moves.
    if (times == 0 || !any())
        return {};
    if (times > 0)
        --times;
    return *this;
}

util::result<PrivacyFaults> parse_faults(const json& body)
{
    PrivacyFaults faults;
    for (const auto& [key, value] : body.items())
    {
        // A known key with a wrong type or range falls through to the last branch, so it is
        // refused just like an unknown key.
        if ((key == "sameVersion" || key == "wrongEcho") && value.is_boolean())
            (key == "sameVersion" ? faults.same_version : faults.wrong_echo) = value.get<bool>();
        else if (key == "delayMs" && value.is_number_integer() && value.get<int64_t>() >= 0 &&
                 value.get<int64_t>() <= 120000)
            faults.delay_ms = value.get<int64_t>();
        else if (key == "otherUserNo" && value.is_string())
            faults.other_user_no = value.get<std::string>();
        else if (key == "times" && value.is_number_integer() && value.get<int64_t>() >= -1 &&
                 value.get<int64_t>() <= 1000)
            faults.times = int(value.get<int64_t>());
        else
            return util::make_error("invalid_argument", "bad privacy fault field " + key);
    }
    return faults;
}

json to_json(const PrivacyFaults& faults)
{
    return {{"sameVersion", faults.same_version},
            {"wrongEcho", faults.wrong_echo},
            {"delayMs", faults.delay_ms},
            {"otherUserNo", faults.other_user_no},
            {"times", faults.times}};
}

} // namespace lurq::devserver::privacy
