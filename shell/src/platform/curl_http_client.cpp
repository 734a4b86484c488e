/*
 * Downloads an address into memory with libcurl, going through the proxies that the resolver
 * lists. The get method builds the candidate list and calls fetch once per candidate, moving on
 * only when the connection itself failed. Each fetch has its own curl handle and Transfer, which
 * the callbacks use to enforce the size limit and to notice a stop request. The flags they leave
 * there decide which error the caller sees.
 */
#include "platform/curl_http_client.hpp"

#include <curl/curl.h>

#include "desktop_auth/token_endpoint_proxies.hpp"
#include "framework/logging.hpp"

namespace lurq::platform
{
namespace
{

// State shared between one fetch and its curl callbacks. The two flags record why on_data ended
// the transfer, since curl itself reports both cases as the same write error.
struct Transfer
{
    std::string body;
    std::size_t limit;
    std::stop_token stop;
    bool too_large = false;
    bool out_of_memory = false;
};

// libcurl is C: nothing may be thrown through it. The cap bounds what is kept; an allocation that still fails
// ends the transfer.
size_t on_data(char* data, size_t size, size_t count, void* user)
{
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    // An answer of exactly limit bytes is accepted. With a limit of 10 and 8 bytes kept, a chunk
    // of 2 fits, while a chunk of 3 makes 11 and ends the transfer.
    if (transfer->body.size() + bytes > transfer->limit)
    {
        transfer->too_large = true;
        // Returning a count other than the bytes received makes curl abort.
        return 0;
    }
    try
    {
        transfer->body.append(data, bytes);
    }
    catch (...)
    {
        transfer->out_of_memory = true;
        return 0;
    }
    return bytes;
}

// A nonzero return makes curl abort, so a stop request takes effect during a running transfer,
// even while no data arrives.
int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<Transfer*>(user)->stop.stop_requested() ? 1 : 0;
}

bool global_init()
{
    // A function-local static is initialised once even when several threads arrive together. A
    // failure is remembered too and is not retried.
    static const bool ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ok;
}

// These codes mean that no connection was made, so another proxy may still work; get tries the
// next candidate only for them.
bool is_connect_failure(CURLcode code)
{
    return code == CURLE_COULDNT_CONNECT || code == CURLE_COULDNT_RESOLVE_PROXY || code == CURLE_COULDNT_RESOLVE_HOST ||
           code == CURLE_PROXY;
}

struct Attempt
{
    util::result<std::string> answer;
    bool connect_failed = false;
};

Attempt fetch(const std::string& url, const std::string& proxy, std::size_t max_bytes, std::stop_token stop)
{
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(global_init() ? curl_easy_init() : nullptr,
                                                             curl_easy_cleanup);
    if (!curl)
    {
        return {util::make_error("network_error", "cannot start libcurl")};
    }
    Transfer transfer{{}, max_bytes, std::move(stop)};
    char error_text[CURL_ERROR_SIZE] = {};
    CURL* e = curl.get();
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, on_data);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &transfer);
    // The progress callback runs only when progress reporting is switched on, and stopping depends
    // on it.
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, on_progress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, error_text);
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    // Keeps curl from using signals for its timeouts, which would be unsuitable with several
    // threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, 30L);
    // There is no limit on the total time; a transfer is given up when it stays below 1 byte per
    // second for 60 seconds.
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, 60L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "https,http");
    // A request that starts on https may not be redirected to plain http; one that starts on http
    // may go to either.
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, url.rfind("https://", 0) == 0 ? "https" : "https,http");
    // Always an explicit proxy (or none), so curl never adds its own reading of the environment.
    curl_easy_setopt(e, CURLOPT_PROXY, proxy.c_str());
    // The "*" turns proxies off for every host. The empty string replaces any no_proxy variable,
    // so the chosen proxy is really used.
    curl_easy_setopt(e, CURLOPT_NOPROXY, proxy.empty() ? "*" : "");
    const CURLcode code = curl_easy_perform(e);
    const std::string detail = error_text[0] != '\0' ? error_text : curl_easy_strerror(code);
    // Our own reasons are checked before curl's code, which would only say that a callback
    // aborted. A stop request wins even if the transfer has just finished.
    if (transfer.stop.stop_requested())
    {
        return {util::make_error("cancelled", "the transfer was stopped")};
    }
    if (transfer.too_large)
    {
        return {util::make_error("too_large", "the answer is larger than " + std::to_string(max_bytes) + " bytes")};
    }
    if (transfer.out_of_memory)
    {
        return {util::make_error("network_error", "not enough memory for the answer")};
    }
    if (code == CURLE_PARTIAL_FILE)
    {
        return {util::make_error("truncated", detail)};
    }
    if (code != CURLE_OK)
    {
        return {util::make_error("network_error", detail), is_connect_failure(code)};
    }
    long status = 0;
    curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
    // Curl counts a completed 404 as success, so the status needs its own check.
    if (status < 200 || status > 299)
    {
        return {util::make_error("http_status", "HTTP status " + std::to_string(status))};
    }
    return {std::move(transfer.body)};
}

} // namespace

CurlHttpClient::CurlHttpClient(std::shared_ptr<desktop_auth::ProxyResolver> proxies) : m_proxies(std::move(proxies)) {}

util::result<std::string> CurlHttpClient::get(const std::string& url, std::size_t max_bytes, std::stop_token stop)
{
    std::vector<std::string> candidates;
    if (m_proxies)
    {
        if (auto listed = m_proxies->proxies_for_url(url))
        {
            candidates = desktop_auth::split_proxy_list(*listed);
        }
        else
        {
            framework::app_log()->warn("the system proxy resolver failed; connecting directly");
        }
    }
    if (candidates.empty())
    {
        candidates.emplace_back("direct://");
    }
    util::result<std::string> last = util::make_error("network_error", "no connection was tried");
    for (const auto& candidate : candidates)
    {
        Attempt attempt = fetch(url, desktop_auth::client_proxy_for_candidate(candidate), max_bytes, stop);
        // A success ends the loop, and so does a failure after connecting, such as an HTTP error.
        if (!attempt.connect_failed)
        {
            return std::move(attempt.answer);
        }
        last = std::move(attempt.answer);
    }
    return last;
}

} // namespace lurq::platform
