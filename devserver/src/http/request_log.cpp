/*
 * Turns each event into one timestamped text line and appends it to a file, to standard output, or
 * to both. `write` and `note` differ only in how they build the text; both end in `emit`, where
 * one mutex guards the two outputs.
 */
#include "http/request_log.hpp"

#include <chrono>
#include <fcntl.h>
#include <iostream>
#include <unistd.h>

#include "http/iso_time.hpp"

namespace lurq::devserver::http
{
namespace
{

std::string timestamp()
{
    return iso_utc(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count());
}

} // namespace

RequestLog::RequestLog(const std::string& file, bool echo) : m_echo(echo)
{
    if (file.empty())
        return;
    // A stream cannot be given a permission mode, so the file is created here first. The mode
    // counts only at creation; an existing file keeps its own.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd >= 0)
        ::close(fd);
    m_out.open(file, std::ios::app);
}

std::string RequestLog::format(std::string_view method, std::string_view target, unsigned status, int code,
                               int64_t duration_ms)
{
    // Without a '?' `find` gives npos and the whole target stays; "/a?x=1" becomes "/a".
    const std::string_view path = target.substr(0, target.find('?'));
    std::string line(method);
    line += ' ';
    line += path;
    line += ' ' + std::to_string(status) + ' ' + std::to_string(code) + ' ' + std::to_string(duration_ms) + "ms";
    return line;
}

void RequestLog::write(std::string_view method, std::string_view target, unsigned status, int code, int64_t duration_ms)
{
    emit(timestamp() + ' ' + format(method, target, status, code, duration_ms));
}

void RequestLog::note(std::string_view text)
{
    emit(timestamp() + " note: " + std::string(text));
}

void RequestLog::emit(const std::string& line)
{
    std::lock_guard lock(m_mutex);
    if (m_out.is_open())
        m_out << line << '\n' << std::flush;
    if (m_echo)
        std::cout << line << '\n' << std::flush;
}

} // namespace lurq::devserver::http
