/*
 * Turns a JSON body into a checked fault rule, keeps the rules in the order they were added, and
 * hands the first matching one to a request. Parsing is the gate: `add` checks nothing itself, and
 * `take` counts on a non-empty path and a `times` other than 0. The list is shared between
 * threads, so its methods hold the one mutex while they touch it, and rules leave it as copies.
 */
#include "control/faults.hpp"

namespace lurq::devserver::control
{

// Reads the fields with defaults, then checks the path, the combination and the ranges in that
// order; the first failure is the one reported.
util::result<FaultRule> parse_fault_rule(const nlohmann::json& body)
{
    if (!body.is_object())
        return util::make_error("invalid_argument", "a fault rule is a JSON object");
    FaultRule rule;
    try
    {
        // `at` throws when the path is missing, and a field of the wrong type throws as well; the
        // catch below turns both into an error result. A null `code` counts as not given.
        rule.path = body.at("path").get<std::string>();
        rule.method = body.value("method", "");
        rule.delay_ms = body.value("delayMs", int64_t(0));
        rule.delay_before_ms = body.value("delayBeforeMs", int64_t(0));
        rule.status = body.value("status", 0u);
        if (body.contains("code") && !body["code"].is_null())
            rule.code = body["code"].get<int>();
        rule.message = body.value("message", "");
        rule.extra = body.value("extra", nlohmann::json::object());
        rule.drop = body.value("drop", false);
        rule.times = body.value("times", -1);
    }
    catch (const nlohmann::json::exception& error)
    {
        return util::make_error("invalid_argument", std::string("fault rule: ") + error.what());
    }
    if (rule.path.empty() || rule.path.front() != '/')
        return util::make_error("invalid_argument", "fault rule needs a `path` beginning with /");
    // A request held back before its handler may still carry a method, message, extra or times,
    // but nothing that changes or delays the answer.
    if (rule.delay_before_ms > 0 && (rule.delay_ms > 0 || rule.status != 0 || rule.code || rule.drop))
        return util::make_error("invalid_argument", "delayBeforeMs goes alone: the handler runs after it");
    // Delays go up to 600000 ms, ten minutes, and status 0 means none is set. `times` 0 is refused
    // because `take` counts down only values above 0, so it would act like -1 and never run out.
    if (rule.delay_ms < 0 || rule.delay_ms > 600000 || rule.delay_before_ms < 0 || rule.delay_before_ms > 600000 ||
        (rule.status != 0 && (rule.status < 100 || rule.status > 599)) || rule.times == 0 || rule.times < -1 ||
        !rule.extra.is_object())
        return util::make_error("invalid_argument", "fault rule has a value out of range");
    return rule;
}

// An unset code is written as null, which `parse_fault_rule` reads as unset again, so the output
// can be posted back as a rule.
nlohmann::json to_json(const FaultRule& rule)
{
    return {{"method", rule.method},    {"path", rule.path},
            {"delayMs", rule.delay_ms}, {"delayBeforeMs", rule.delay_before_ms},
            {"status", rule.status},    {"code", rule.code ? nlohmann::json(*rule.code) : nlohmann::json(nullptr)},
            {"message", rule.message},  {"extra", rule.extra},
            {"drop", rule.drop},        {"times", rule.times}};
}

void FaultRules::add(FaultRule rule)
{
    std::lock_guard lock(m_mutex);
    m_rules.push_back(std::move(rule));
}

void FaultRules::clear()
{
    std::lock_guard lock(m_mutex);
    m_rules.clear();
}

nlohmann::json FaultRules::list() const
{
    std::lock_guard lock(m_mutex);
    nlohmann::json out = nlohmann::json::array();
    for (const auto& rule : m_rules)
        out.push_back(to_json(rule));
    return out;
}

// Rules are tried in the order they were added and the first match wins, so a broad rule added
// early hides a narrower one added later.
std::optional<FaultRule> FaultRules::take(const std::string& method, const std::string& path,
                                          const std::string& pattern)
{
    std::lock_guard lock(m_mutex);
    for (auto it = m_rules.begin(); it != m_rules.end(); ++it)
    {
        if (!it->method.empty() && it->method != method)
            continue;
        const bool prefix = it->path.back() == '*';
        const std::string want = prefix ? it->path.substr(0, it->path.size() - 1) : it->path;
        if (prefix ? path.rfind(want, 0) != 0 : path != want && pattern != want)
            continue;
        // Copied before counting, since erasing destroys the stored rule. With times 2 the first
        // request leaves 1 and the second reaches 0 and removes the rule; -1 is never counted
        // down. Returning straight after the erase means the dead iterator is not used again.
        FaultRule rule = *it;
        if (it->times > 0 && --it->times == 0)
            m_rules.erase(it);
        return rule;
    }
    return std::nullopt;
}

} // namespace lurq::devserver::control
