#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "util/result.hpp"

namespace lurq::devserver::privacy
{

/// Test faults of the private-mode calls. `same_version` and `wrong_echo` change what a save answers, the other two
/// every read and save: `delay_ms` holds the answer back, `other_user_no` answers as another owner.
struct PrivacyFaults
{
    bool same_version = false;
    bool wrong_echo = false;
    int64_t delay_ms = 0;
    std::string other_user_no;
    int times = -1; // calls they apply to; -1 = until cleared

    bool any() const { return same_version || wrong_echo || delay_ms > 0 || !other_user_no.empty(); }

    /// The faults for one call, counting it; none once `times` is used up.
    PrivacyFaults take();
};

/// Reads {sameVersion?, wrongEcho?, delayMs? (0 to 120000), otherUserNo?, times?}; "invalid_argument" otherwise.
util::result<PrivacyFaults> parse_faults(const nlohmann::json& body);
nlohmann::json to_json(const PrivacyFaults& faults);

} // namespace lurq::devserver::privacy
