/*
 * Sends one form POST through libcurl's multi interface, driven by a loop on the calling thread so
 * that a cancel or a deadline can end it midway. https_post_form sets up an easy handle, adds it
 * to a multi handle and then repeats four steps: let curl work, look for a finished transfer, test
 * the stop conditions, sleep until something happens. The two callbacks run inside curl's work
 * step and report to the loop through one Transfer, which holds the capped body and notes when the
 * final headers are in.
 */
#include "desktop_auth/https_post.hpp"

#include <algorithm>
#include <memory>
#include <mutex>
#include <poll.h>

#include <curl/curl.h>

namespace lurq::desktop_auth
{
namespace
{

// curl keeps the raw address of this object for its callbacks, so it must stay in place until the
// transfer is detached.
struct Transfer
{
    std::string body;
    bool overflow = false;
    bool headers_done = false;
    CURL* easy = nullptr;
};

size_t on_body(char* data, size_t size, size_t count, void* user)
{
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    // A body of exactly k_max_token_answer bytes still passes. Returning 0 for a non-empty chunk
    // makes curl abort with a write error, and overflow then picks the matching message.
    if (transfer->body.size() + bytes > k_max_token_answer)
    {
        transfer->overflow = true;
        return 0;
    }
    transfer->body.append(data, bytes);
    return bytes;
}

size_t on_header(char* data, size_t size, size_t count, void* user)
{
    auto* transfer = static_cast<Transfer*>(user);
    // curl hands over one header line per call, line ending included, so the closing blank line is
    // at most two bytes long.
    const size_t bytes = size * count;
    // The blank line closes a header block; only a final (non-1xx) one means the answer's headers are in.
    if (bytes <= 2 && (bytes == 0 || data[0] == '\r' || data[0] == '\n'))
    {
        long status = 0;
        curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &status);
        if (status >= 200)
            transfer->headers_done = true;
    }
    return bytes;
}

struct EasyDeleter
{
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct MultiDeleter
{
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
struct ListDeleter
{
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

bool ensure_global_init()
{
    // The static runs the global setup once, even with several threads arriving together, and a
    // failure is remembered for the life of the process.
    static const bool ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ok;
}

// Failures to resolve or reach the host or proxy get their own error code. A failed TLS handshake
// or certificate check is not among them and ends as "exchange_failed".
bool is_connect_failure(CURLcode code)
{
    return code == CURLE_COULDNT_CONNECT || code == CURLE_COULDNT_RESOLVE_PROXY || code == CURLE_COULDNT_RESOLVE_HOST;
}

util::Error failed(const char* message)
{
    return util::make_error("exchange_failed", message);
}

} // namespace

util::result<HttpsAnswer> https_post_form(const HttpsPostRequest& request, const StopToken& stop)
{
    if (!ensure_global_init())
        return failed("the HTTPS client could not start");
    // Locals are destroyed in reverse order: Detach takes the easy handle out of the multi first,
    // then the header list, the multi and the easy handle are freed.
    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
    std::unique_ptr<curl_slist, ListDeleter> headers(
        curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded"));
    if (!easy || !multi || !headers)
        return failed("the HTTPS client could not be built");

    Transfer transfer;
    transfer.easy = easy.get();
    CURL* e = easy.get();
    bool set_ok = true;
    // One refused option clears set_ok for good, so the request is not sent with, say, a
    // verification setting missing.
    const auto set = [&](CURLcode code) { set_ok = set_ok && code == CURLE_OK; };
    set(curl_easy_setopt(e, CURLOPT_URL, request.url.c_str()));
    set(curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "https"));
    set(curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "https"));
    set(curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L));
    set(curl_easy_setopt(e, CURLOPT_VERBOSE, 0L));
    set(curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L));
    set(curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L));
    set(curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L));
    if (!request.ca_file.empty())
        set(curl_easy_setopt(e, CURLOPT_CAINFO, request.ca_file.c_str()));
    // An explicit proxy (or "" for none) keeps curl away from the *_proxy environment variables.
    set(curl_easy_setopt(e, CURLOPT_PROXY, request.proxy.c_str()));
    set(curl_easy_setopt(e, CURLOPT_NOPROXY, request.proxy.empty() ? "*" : ""));
    set(curl_easy_setopt(e, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L));
    set(curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, long(request.client_timeout.count())));
    set(curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(k_max_token_answer)));
    set(curl_easy_setopt(e, CURLOPT_POST, 1L));
    set(curl_easy_setopt(e, CURLOPT_POSTFIELDS, request.form_body.c_str()));
    set(curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.form_body.size())));
    set(curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers.get()));
    set(curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, on_body));
    set(curl_easy_setopt(e, CURLOPT_WRITEDATA, &transfer));
    set(curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, on_header));
    set(curl_easy_setopt(e, CURLOPT_HEADERDATA, &transfer));
    // curl does not copy the form body or the header list, so both must outlive the transfer; they
    // do, because this call blocks until it is over.
    if (!set_ok || curl_multi_add_handle(multi.get(), e) != CURLM_OK)
        return failed("the HTTPS client could not be built");

    // The handle must leave the multi before either is cleaned up.
    struct Detach
    {
        CURLM* multi;
        CURL* easy;
        ~Detach() { curl_multi_remove_handle(multi, easy); }
    } detach{multi.get(), e};

    for (;;)
    {
        // curl_multi_perform does not wait, and running is not consulted: the end of the transfer
        // is learned from the message queue below.
        int running = 0;
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK)
            return failed("the HTTPS request failed");
        int queued = 0;
        // The queue is read before the stop tests, so an answer completed in this round is
        // returned even if the limit has just passed.
        while (CURLMsg* message = curl_multi_info_read(multi.get(), &queued))
        {
            if (message->msg != CURLMSG_DONE)
                continue;
            const CURLcode code = message->data.result;
            if (code == CURLE_OK)
            {
                HttpsAnswer answer;
                curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &answer.status);
                answer.body = std::move(transfer.body);
                return answer;
            }
            if (is_connect_failure(code))
                return util::make_error("connect_failed", "the connection could not be made");
            // When curl itself refuses an announced size, on_body never sets overflow, so the
            // general message is used; the error code is the same.
            return failed(transfer.overflow ? "the token answer is too large" : "the HTTPS request failed");
        }

        const auto now = Clock::now();
        if (stop.cancel != nullptr && stop.cancel->fired())
            return util::make_error("cancelled", "the sign-in was cancelled");
        if (now >= stop.limit)
            return util::make_error("timeout", "the sign-in limit passed");
        // Once the headers are in, this deadline no longer counts, and a slow body is bounded by
        // the stop limit and the client timeout.
        if (!transfer.headers_done && now >= request.headers_deadline)
            return failed("the token endpoint did not answer in time");

        // With the headers due in 10 seconds and the limit in 100, wake is the headers deadline,
        // and the cap below cuts the sleep to 1000 ms. Waking early is harmless, since the loop
        // just tests everything again.
        auto wake = stop.limit;
        if (!transfer.headers_done)
            wake = std::min(wake, request.headers_deadline);
        int timeout = poll_timeout_ms(wake);
        if (timeout < 0 || timeout > 1000)
            timeout = 1000;
        curl_waitfd extra{};
        unsigned extra_count = 0;
        // Adding the signal's descriptor to curl's own sockets lets a cancel end the sleep at
        // once. A signal without a descriptor is instead looked at after 50 ms at the latest.
        if (stop.cancel != nullptr && stop.cancel->fd() >= 0)
        {
            extra.fd = stop.cancel->fd();
            extra.events = CURL_WAIT_POLLIN;
            extra_count = 1;
        }
        else if (stop.cancel != nullptr)
            timeout = std::min(timeout, 50);
        if (curl_multi_poll(multi.get(), extra_count ? &extra : nullptr, extra_count, timeout, nullptr) != CURLM_OK)
            return failed("the HTTPS request failed");
    }
}

} // namespace lurq::desktop_auth
