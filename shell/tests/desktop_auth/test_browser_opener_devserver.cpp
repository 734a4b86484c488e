/*
 * Runs a real lurq-devserver with its identity provider as a child process and offers the URLs
 * under which tests can reach it. The constructor finds a binary, makes a temporary directory, has
 * a script create certificates in it, spawns the server and learns the ports from its output. If
 * there is no binary, no directory, no certificates or no proper start, m_unavailable holds the
 * reason. The destructor stops the child before deleting the directory. plain_http is a separate
 * helper for simple JSON requests.
 */
#include "desktop_auth/test_browser_opener_devserver.hpp"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>

#include <curl/curl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace lurq::desktop_auth::testing
{
namespace
{

namespace fs = std::filesystem;

// Four steps up from this source file: desktop_auth, tests, shell, then the repository root.
const fs::path k_root = fs::path(__FILE__).parent_path().parent_path().parent_path().parent_path();

// Returns an empty string when no candidate exists and can be executed.
std::string find_devserver()
{
    std::vector<fs::path> candidates;
    if (const char* bin = std::getenv("LURQ_DEVSERVER_BIN"))
        candidates.emplace_back(bin);
    if (const char* build = std::getenv("LURQ_BUILD_DIR"))
        candidates.push_back(fs::path(build) / "devserver" / "lurq-devserver");
    for (const char* dir : {"build/devserver", "build/idp-dev"})
        candidates.push_back(k_root / dir / "lurq-devserver");
    // The newest build wins, so a stale binary from before the provider existed is not picked.
    std::string best;
    fs::file_time_type best_time{};
    for (const auto& candidate : candidates)
    {
        std::error_code ec;
        // The error_code overload does not throw, so a candidate that does not exist is simply
        // passed over.
        const auto time = fs::last_write_time(candidate, ec);
        // best.empty() is needed for the first hit: the epoch of the file clock is up to the
        // library, so a real time can be earlier than the default best_time. On equal times the
        // earlier candidate stays.
        if (!ec && ::access(candidate.c_str(), X_OK) == 0 && (best.empty() || time > best_time))
        {
            best = candidate.string();
            best_time = time;
        }
    }
    return best;
}

/// Reads the start-up lines until all three ports are known, or the child closes its output.
bool read_ports(int fd, std::uint16_t& api, std::uint16_t& control, std::uint16_t& idp)
{
    // Output is collected across reads, because one read may end in the middle of a line.
    std::string text;
    const std::regex api_re(R"(only\) on http://127\.0\.0\.1:(\d+), test controls on http://127\.0\.0\.1:(\d+))");
    const std::regex idp_re(R"(identity provider on https://127\.0\.0\.1:(\d+))");
    std::smatch match;
    // A poll that times out after 100 ms uses up one of the 300 rounds, as does each read.
    for (int polls = 0; polls < 300; ++polls) // a safety bound of about 30 seconds, not a timing
    {
        pollfd ready{fd, POLLIN, 0};
        if (::poll(&ready, 1, 100) <= 0)
            continue;
        std::array<char, 512> buffer{};
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        // Zero means that every write end of the pipe is closed, so no more port lines can come.
        if (got <= 0)
            return false;
        text.append(buffer.data(), size_t(got));
        // The two patterns are searched separately, so the order of the lines does not matter.
        // Port 0 stands for "not seen yet", which requires the caller to pass all three in as
        // zero.
        if (std::regex_search(text, match, api_re))
        {
            api = std::uint16_t(std::stoi(match[1]));
            control = std::uint16_t(std::stoi(match[2]));
        }
        if (std::regex_search(text, match, idp_re))
            idp = std::uint16_t(std::stoi(match[1]));
        if (api != 0 && idp != 0)
            return true;
    }
    return false;
}

// A write callback for curl. It must return the full byte count, since curl treats a different
// number as an error and aborts the transfer.
size_t collect(char* data, size_t size, size_t count, void* out)
{
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

} // namespace

DevserverWithIdp::DevserverWithIdp()
{
    const std::string binary = find_devserver();
    if (binary.empty())
    {
        m_unavailable = "no lurq-devserver binary (build devserver/ or set LURQ_DEVSERVER_BIN)";
        return;
    }
    // A writable array, because mkdtemp replaces the X characters in place with the name it
    // created.
    char pattern[] = "/tmp/lurq-idp-test-XXXXXX";
    if (::mkdtemp(pattern) == nullptr)
    {
        m_unavailable = "no temporary directory";
        return;
    }
    // Set only once the directory exists, so the destructor never deletes one that was not made
    // here.
    m_dir = pattern;
    m_ca_file = m_dir + "/ca/ca.pem";
    // The single quotes keep a path with spaces together as one shell argument.
    const std::string make_ca = "bash '" + (k_root / "scripts/lib/test-ca.sh").string() + "' '" + m_dir + "/ca'";
    if (std::system(make_ca.c_str()) != 0)
    {
        m_unavailable = "scripts/lib/test-ca.sh failed";
        return;
    }
    int out[2];
    if (::pipe(out) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output goes into the pipe, from which read_ports takes the start-up
    // lines. The child has no use for the read end and closes it.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    // Port 0 makes the system pick free ports, so parallel test runs do not collide. The vector
    // must stay alive and unchanged until the spawn, as argv points into its strings.
    const std::vector<std::string> args = {binary,
                                           "--port",
                                           "0",
                                           "--control-port",
                                           "0",
                                           "--data",
                                           m_dir + "/data",
                                           "--quiet",
                                           "--idp-port",
                                           "0",
                                           "--idp-cert",
                                           m_dir + "/ca/server.pem",
                                           "--idp-key",
                                           m_dir + "/ca/server.key"};
    std::vector<char*> argv;
    for (const auto& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    // posix_spawn finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ);
    // The parent then closes its own copy of the write end. While that stayed open, read_ports
    // would not see the end of the output if the child exited early.
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    // Stored before the ports are read, so a child that starts but never reports them is still
    // stopped by the destructor.
    if (spawned == 0)
        m_pid = pid;
    if (spawned != 0 || !read_ports(out[0], m_api_port, m_control_port, m_idp_port))
        m_unavailable = "the devserver did not start with its identity provider";
    ::close(out[0]);
}

DevserverWithIdp::~DevserverWithIdp()
{
    // waitpid reaps the child and holds back the removal of the directory until the process using
    // it has ended.
    if (m_pid > 0)
    {
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
    }
    if (!m_dir.empty())
    {
        // With an error_code the removal does not throw on a file system error, which matters
        // inside a destructor.
        std::error_code ignored;
        fs::remove_all(m_dir, ignored);
    }
}

std::string DevserverWithIdp::idp_url(const std::string& path) const
{
    return "https://127.0.0.1:" + std::to_string(m_idp_port) + path;
}

std::string DevserverWithIdp::api_url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(m_api_port) + path;
}

std::string DevserverWithIdp::control_url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(m_control_port) + path;
}

PlainAnswer plain_http(const std::string& method, const std::string& url, const std::string& json_body)
{
    PlainAnswer answer;
    // The deleters release the handle and the header list on each way out. The list has to outlive
    // the transfer because curl does not copy it.
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> e(curl_easy_init(), curl_easy_cleanup);
    if (!e)
        return answer;
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(
        curl_slist_append(nullptr, "Content-Type: application/json"), curl_slist_free_all);
    curl_easy_setopt(e.get(), CURLOPT_URL, url.c_str());
    // "*" turns proxies off for every host, so a proxy variable in the environment cannot divert
    // requests meant for the local server.
    curl_easy_setopt(e.get(), CURLOPT_NOPROXY, "*");
    curl_easy_setopt(e.get(), CURLOPT_CUSTOMREQUEST, method.c_str());
    curl_easy_setopt(e.get(), CURLOPT_TIMEOUT_MS, 30'000L);
    curl_easy_setopt(e.get(), CURLOPT_HTTPHEADER, headers.get());
    // Setting a body would turn a GET into a request that carries data. curl keeps only the
    // pointer, and json_body lives until the transfer is over.
    if (method != "GET")
        curl_easy_setopt(e.get(), CURLOPT_POSTFIELDS, json_body.c_str());
    curl_easy_setopt(e.get(), CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(e.get(), CURLOPT_WRITEDATA, &answer.body);
    // After a failed transfer the status keeps its initial value, though the body may already hold
    // part of a reply.
    if (curl_easy_perform(e.get()) == CURLE_OK)
        curl_easy_getinfo(e.get(), CURLINFO_RESPONSE_CODE, &answer.status);
    return answer;
}

} // namespace lurq::desktop_auth::testing
