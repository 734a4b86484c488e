#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "http/request.hpp"

namespace lurq::devserver::app
{

/// The last requests of the public port, for tests that check what a client sent: method, matched pattern, path,
/// query (secret values masked), the body of "/api/im" calls, the `X-Lurq-Group-Context` header and the answer's
/// status and code. Memory only: it never reaches the log or the disk. Safe from any thread.
class Journal
{
  public:
    static constexpr size_t k_capacity = 2000;

    void add(const http::Request& request, const std::string& pattern, unsigned status, int code, int64_t at_ms);
    /// Oldest first; `since` keeps entries whose serial is above it.
    nlohmann::json list(int64_t since = 0) const;
    void clear();

  private:
    mutable std::mutex m_mutex;
    std::deque<nlohmann::json> m_entries;
    int64_t m_serial = 0;
};

} // namespace lurq::devserver::app
