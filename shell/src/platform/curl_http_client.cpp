#include "platform/curl_http_client.hpp"

#include <curl/curl.h>
#include <gio/gio.h>
#include <memory>

namespace lurq::platform
{
namespace
{

struct Sink
{
    std::string body;
    std::size_t limit;
    bool too_large = false;
};

size_t on_data(char* data, size_t size, size_t count, void* user)
{
    auto* sink = static_cast<Sink*>(user);
    const size_t bytes = size * count;
    if (sink->body.size() + bytes > sink->limit)
    {
        sink->too_large = true;
        return 0;
    }
    sink->body.append(data, bytes);
    return bytes;
}

// The first proxy the desktop's settings give for `url`; empty for a direct connection.
std::string system_proxy_for(const std::string& url)
{
    GProxyResolver* resolver = g_proxy_resolver_get_default();
    GError* error = nullptr;
    gchar** proxies = g_proxy_resolver_lookup(resolver, url.c_str(), nullptr, &error);
    g_clear_error(&error);
    std::string proxy;
    if (proxies != nullptr && proxies[0] != nullptr && g_strcmp0(proxies[0], "direct://") != 0)
    {
        proxy = proxies[0];
    }
    g_strfreev(proxies);
    return proxy;
}

} // namespace

util::result<std::string> CurlHttpClient::get(const std::string& url, std::size_t max_bytes)
{
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl)
    {
        return util::make_error("network_error", "cannot start libcurl");
    }
    Sink sink{{}, max_bytes};
    char error_text[CURL_ERROR_SIZE] = {};
    const std::string proxy = system_proxy_for(url);
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, on_data);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl.get(), CURLOPT_ERRORBUFFER, error_text);
    curl_easy_setopt(curl.get(), CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl.get(), CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT, 30L);
    curl_easy_setopt(curl.get(), CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_LOW_SPEED_TIME, 60L);
#if LIBCURL_VERSION_NUM >= 0x075500
    curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, "https,http");
    curl_easy_setopt(curl.get(), CURLOPT_REDIR_PROTOCOLS_STR, url.rfind("https://", 0) == 0 ? "https" : "https,http");
#endif
    if (!proxy.empty())
    {
        curl_easy_setopt(curl.get(), CURLOPT_PROXY, proxy.c_str());
    }
    const CURLcode code = curl_easy_perform(curl.get());
    if (sink.too_large)
    {
        return util::make_error("too_large", "the answer is larger than " + std::to_string(max_bytes) + " bytes");
    }
    if (code == CURLE_PARTIAL_FILE)
    {
        return util::make_error("truncated", error_text[0] != '\0' ? error_text : curl_easy_strerror(code));
    }
    if (code != CURLE_OK)
    {
        return util::make_error("network_error", error_text[0] != '\0' ? error_text : curl_easy_strerror(code));
    }
    long status = 0;
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status > 299)
    {
        return util::make_error("http_status", "HTTP status " + std::to_string(status));
    }
    return std::move(sink.body);
}

} // namespace lurq::platform
