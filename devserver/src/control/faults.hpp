#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "util/result.hpp"

namespace lurq::devserver::control
{

/// A test fault for the public port. `path` is an exact path, a route pattern ("/api/im/conversations/{id}/read"
/// as `GET /routes` lists it), or a prefix when it ends in "*"; `method` empty matches any. With `status` or
/// `code` the handler is not run and the fault's envelope answers; `drop` runs the handler (so its change is
/// committed) and then closes the connection without an answer; `delay_ms` holds the answer back after the
/// handler ran; `delay_before_ms` holds the request back before its handler runs (alone, not with the others).
struct FaultRule
{
    std::string method;
    std::string path;
    int64_t delay_ms = 0;
    int64_t delay_before_ms = 0;
    unsigned status = 0;
    std::optional<int> code;
    std::string message;
    nlohmann::json extra = nlohmann::json::object(); // more envelope fields, e.g. retryAfterSeconds, limitScope
    bool drop = false;
    int times = -1; // requests it applies to before the path recovers; -1 = until cleared
};

util::result<FaultRule> parse_fault_rule(const nlohmann::json& body);
nlohmann::json to_json(const FaultRule& rule);

/// Safe from any thread.
class FaultRules
{
  public:
    void add(FaultRule rule);
    void clear();
    nlohmann::json list() const;

    /// The first rule for this request (its path, or the route pattern it matched), counting one use of it.
    std::optional<FaultRule> take(const std::string& method, const std::string& path, const std::string& pattern);

  private:
    mutable std::mutex m_mutex;
    std::vector<FaultRule> m_rules;
};

} // namespace lurq::devserver::control
