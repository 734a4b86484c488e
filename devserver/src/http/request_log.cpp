#include "http/request_log.hpp"

#include <chrono>
#include <ctime>
#include <fcntl.h>
#include <iostream>
#include <unistd.h>

namespace lurq::devserver::http
{
namespace
{

std::string timestamp()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

} // namespace

RequestLog::RequestLog(const std::string& file, bool echo) : m_echo(echo)
{
    if (file.empty())
        return;
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd >= 0)
        ::close(fd);
    m_out.open(file, std::ios::app);
}

std::string RequestLog::format(std::string_view method, std::string_view target, unsigned status, int code,
                               int64_t duration_ms)
{
    const std::string_view path = target.substr(0, target.find('?'));
    std::string line(method);
    line += ' ';
    line += path;
    line += ' ' + std::to_string(status) + ' ' + std::to_string(code) + ' ' + std::to_string(duration_ms) + "ms";
    return line;
}

void RequestLog::write(std::string_view method, std::string_view target, unsigned status, int code, int64_t duration_ms)
{
    const std::string line = timestamp() + ' ' + format(method, target, status, code, duration_ms);
    std::lock_guard lock(m_mutex);
    if (m_out.is_open())
        m_out << line << '\n' << std::flush;
    if (m_echo)
        std::cout << line << '\n' << std::flush;
}

} // namespace lurq::devserver::http
