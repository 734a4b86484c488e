/*
 * Chooses how the authorization page gets opened: without the test-build macro the caller's opener
 * comes back unchanged, while a test build can swap in one that plays the browser through libcurl.
 * That double makes one https GET, reads the redirect target without following it, and hands a
 * loopback target to a detached thread for a second, plain http GET. Both requests come from the
 * same factory, which limits each handle to a single scheme.
 */
#include "desktop_auth/test_browser_opener.hpp"

#ifdef LURQ_TEST_BUILD
#include <memory>
#include <string_view>
#include <thread>

#include <curl/curl.h>

#include "overrides/test_overrides.hpp"
#endif

namespace lurq::desktop_auth
{

#ifdef LURQ_TEST_BUILD
namespace
{

constexpr long k_fetch_timeout_ms = 10'000;

// Returning the full byte count tells curl the data was consumed; a different count would abort
// the transfer with a write error.
size_t discard_body(char*, size_t size, size_t count, void*)
{
    return size * count;
}

using CurlHandle = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;

/// A GET without redirects, proxies or verbosity for one scheme; null when curl cannot start.
CurlHandle make_get(const std::string& url, const char* scheme)
{
    // A function-local static is initialised once even under concurrent calls, so the callback
    // thread reuses the result of the first call.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    CurlHandle handle(initialised ? curl_easy_init() : nullptr, curl_easy_cleanup);
    if (!handle)
        return handle;
    CURL* e = handle.get();
    // Redirects stay off so that the caller sees the 302 or 303 itself, and NOSIGNAL keeps
    // timeouts free of signals because handles also run on a background thread.
    const bool set = curl_easy_setopt(e, CURLOPT_URL, url.c_str()) == CURLE_OK &&
                     curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, scheme) == CURLE_OK &&
                     curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK &&
                     curl_easy_setopt(e, CURLOPT_NOPROXY, "*") == CURLE_OK &&
                     curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
                     curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, k_fetch_timeout_ms) == CURLE_OK &&
                     curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, discard_body) == CURLE_OK;
    if (!set)
        handle.reset();
    return handle;
}

bool is_loopback_http(std::string_view url)
{
    for (std::string_view prefix : {"http://127.0.0.1:", "http://localhost:", "http://[::1]:"})
        if (url.substr(0, prefix.size()) == prefix)
            return true;
    return false;
}

} // namespace

bool fetch_authorization_page(const std::string& url, const std::string& ca_file)
{
    CurlHandle page = make_get(url, "https");
    if (!page)
        return false;
    if (!ca_file.empty() && curl_easy_setopt(page.get(), CURLOPT_CAINFO, ca_file.c_str()) != CURLE_OK)
        return false;
    if (curl_easy_perform(page.get()) != CURLE_OK)
        return false;
    long status = 0;
    char* location = nullptr;
    curl_easy_getinfo(page.get(), CURLINFO_RESPONSE_CODE, &status);
    curl_easy_getinfo(page.get(), CURLINFO_REDIRECT_URL, &location);
    // The location string belongs to the curl handle and dies with it, so the thread below
    // captures its own copy.
    if ((status != 302 && status != 303) || location == nullptr || !is_loopback_http(location))
        return false;
    // The sign-in listens only after the opener returns, so the redirect is followed as a browser tab would:
    // on its own, while the caller goes on.
    std::thread(
        [target = std::string(location)]
        {
            if (CurlHandle callback = make_get(target, "http"))
                curl_easy_perform(callback.get());
        })
        .detach();
    return true;
}

UrlOpener select_url_opener(UrlOpener system_opener)
{
    if (overrides::test_override(overrides::TestOverride::browser) != "fetch")
        return system_opener;
    return [ca = overrides::test_override(overrides::TestOverride::ca_file).value_or("")](const std::string& url)
    { return fetch_authorization_page(url, ca); };
}
#else
UrlOpener select_url_opener(UrlOpener system_opener)
{
    return system_opener;
}
#endif

} // namespace lurq::desktop_auth
