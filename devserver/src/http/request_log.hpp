#pragma once

#include <cstdint>
#include <fstream>
#include <mutex>
#include <string>

namespace lurq::devserver::http
{

/// One line per request: method, path without its query, status, envelope code, duration.
///
/// The line is built only from those five values, so query values (codes, addresses, tokens), headers (the bearer
/// token, the socket's token subprotocol) and bodies never reach it. Safe from any thread.
class RequestLog
{
  public:
    /// Appends to `file` (created with mode 0600) and, when `echo` is set, to standard output.
    RequestLog(const std::string& file, bool echo);

    static std::string format(std::string_view method, std::string_view target, unsigned status, int code,
                              int64_t duration_ms);

    void write(std::string_view method, std::string_view target, unsigned status, int code, int64_t duration_ms);

    /// A line about the server itself; callers pass fixed texts and identifiers, never request values.
    void note(std::string_view text);

  private:
    void emit(const std::string& line);

    std::mutex m_mutex;
    std::ofstream m_out;
    bool m_echo;
};

} // namespace lurq::devserver::http
