/*
 * Turns a request and its outcome into one JSON entry and keeps the newest ones in a deque. The
 * entry is built before the lock is taken; numbering, appending and trimming then happen under the
 * mutex that list and clear also take. A poller passes the highest serial it has seen to get what
 * came later.
 */
#include "app/journal.hpp"

#include <set>

namespace lurq::devserver::app
{
namespace
{

using nlohmann::json;

constexpr size_t k_max_body_bytes = 64 * 1024;

bool secret_name(const std::string& name)
{
    static const std::set<std::string> names = {"otp",          "code",    "token",         "accessToken",
                                                "refreshToken", "idToken", "signature",     "policy",
                                                "password",     "secret",  "client_secret", "code_verifier"};
    return names.count(name) > 0;
}

} // namespace

void Journal::add(const http::Request& request, const std::string& pattern, unsigned status, int code, int64_t at_ms)
{
    json query = json::object();
    for (const auto& [name, value] : request.query)
        query[name] = secret_name(name) ? "***" : value;
    json entry = {{"method", request.method}, {"pattern", pattern}, {"path", request.path}, {"query", query},
                  {"status", status},         {"code", code},       {"at", at_ms}};
    // Bodies of messaging calls are what tests look at; a big one is only counted, so the journal stays small.
    if (request.path.rfind("/api/im/", 0) == 0 && !request.body.empty())
    {
        // Parsing runs without exceptions. A body of 65536 bytes is still parsed, one of 65537 is
        // stored as null, and so is one that is not JSON; bodyBytes gives the size in all three
        // cases.
        auto body = request.body.size() <= k_max_body_bytes ? json::parse(request.body, nullptr, false) : json();
        entry["body"] = body.is_discarded() ? json(nullptr) : body;
        entry["bodyBytes"] = request.body.size();
    }
    const std::string group = request.header("x-lurq-group-context");
    entry["groupContext"] = group.empty() ? json(nullptr) : json(group);
    std::lock_guard lock(m_mutex);
    // Numbering and appending share one lock, so deque order is serial order. The first serial is
    // 1, which is why a `since` of 0 returns all that is held.
    entry["serial"] = ++m_serial;
    m_entries.push_back(std::move(entry));
    while (m_entries.size() > k_capacity)
        m_entries.pop_front();
}

json Journal::list(int64_t since) const
{
    std::lock_guard lock(m_mutex);
    json out = json::array();
    for (const auto& entry : m_entries)
    {
        if (entry["serial"].get<int64_t>() > since)
            out.push_back(entry);
    }
    return out;
}

void Journal::clear()
{
    // The serial counter runs on, so a `since` taken before the clear still works afterwards.
    std::lock_guard lock(m_mutex);
    m_entries.clear();
}

} // namespace lurq::devserver::app
