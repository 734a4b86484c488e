/*
 * Serves a fixed set of pages over real sockets on the loopback address and records which were
 * asked for. The constructor binds, listens and starts an accept thread; that thread gives each
 * connection a thread of its own, which reads one request, notes its first line, replies and
 * closes. The mutex guards the request list and the thread list, while the pages stay unchanged
 * after construction and are read without it. Destruction stops the accept thread first and then
 * waits for the connection threads.
 */
#pragma once

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <sys/time.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace lurq::platform::testing
{

/// A tiny HTTP/1.0 server on 127.0.0.1 that answers fixed pages by path; another origin for the bridge tests.
class LoopbackPages
{
  public:
    explicit LoopbackPages(std::map<std::string, std::string> pages) : m_pages(std::move(pages))
    {
        m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port is left at 0, so the kernel picks a free one and getsockname reads it back;
        // servers in parallel runs do not collide.
        bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        listen(m_fd, 16);
        m_thread = std::thread([this] { serve(); });
    }
    ~LoopbackPages()
    {
        m_stop = true;
        // Wakes the accept call that the thread may be blocked in; without it the join below could
        // wait forever.
        shutdown(m_fd, SHUT_RDWR);
        close(m_fd);
        m_thread.join();
        // Only the accept thread adds to this list and it has ended, so the list can no longer
        // grow during the loop.
        for (auto& client : m_clients)
        {
            client.join();
        }
    }
    std::string origin() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    /// Every request line received so far ("GET /frame.html").
    std::vector<std::string> requests()
    {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }

  private:
    void serve()
    {
        while (!m_stop)
        {
            int client = accept(m_fd, nullptr, nullptr);
            if (client < 0)
            {
                continue;
            }
            // One thread per connection: WebKit opens connections ahead of its requests, and one that never sends
            // must not hold up the requests behind it.
            std::lock_guard lock(m_mutex);
            m_clients.emplace_back([this, client] { answer(client); });
        }
    }

    void answer(int client)
    {
        // A receive gives up after 100 ms, so a connection that stays silent notices m_stop soon
        // and cannot hold up the destructor.
        timeval step{0, 100'000};
        setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &step, sizeof step);
        char buffer[4096];
        ssize_t got = -1;
        while (!m_stop && (got = recv(client, buffer, sizeof buffer - 1, 0)) < 0 &&
               (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        {
        }
        // Covers a peer that closed without sending (0), a failed receive, and a stop before any
        // data came, where got is still -1.
        if (got <= 0)
        {
            close(client);
            return;
        }
        std::string request(buffer, static_cast<size_t>(got));
        {
            std::lock_guard lock(m_mutex);
            m_requests.push_back(request.substr(0, request.find(" HTTP/")));
        }
        // "GET /frame.html HTTP/1.1" is cut after its first space and then before the next one,
        // leaving "/frame.html". A query string would stay part of the key.
        std::string path = request.substr(request.find(' ') + 1);
        path = path.substr(0, path.find(' '));
        auto page = m_pages.find(path);
        std::string body = page != m_pages.end() ? page->second : "not found";
        std::string reply = std::string("HTTP/1.0 ") + (page != m_pages.end() ? "200 OK" : "404 Not Found") +
                            "\r\nContent-Type: text/html\r\nContent-Length: " + std::to_string(body.size()) +
                            "\r\nConnection: close\r\n\r\n" + body;
        send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
        close(client);
    }

    std::map<std::string, std::string> m_pages;
    int m_fd = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::vector<std::string> m_requests;
    std::vector<std::thread> m_clients;
    std::thread m_thread;
};

} // namespace lurq::platform::testing
