/*
 * Trades an authorization code for an ID token by posting a form to the token endpoint through the
 * proxy candidates in turn. The lookup supplies the candidates, each is translated and checked
 * before use, and the first one that yields an HTTP answer settles the result. That answer goes to
 * a separate mapping step, which turns status and body into either a verified token or an error
 * code.
 */
#include "desktop_auth/token_exchange.hpp"

#include <curl/curl.h>
#include <nlohmann/json.hpp>

#include "desktop_auth/form_urlencoded.hpp"
#include "desktop_auth/https_post.hpp"
#include "desktop_auth/id_token.hpp"
#include "desktop_auth/token_endpoint_proxies.hpp"

namespace lurq::desktop_auth
{
namespace
{

// An empty string means no proxy and passes. CURLU_NON_SUPPORT_SCHEME lets curl parse schemes it
// has no handler for, so the list below decides which ones count.
bool is_valid_proxy_url(const std::string& proxy)
{
    if (proxy.empty())
        return true;
    CURLU* handle = curl_url();
    if (handle == nullptr)
        return false;
    bool valid = false;
    char* scheme = nullptr;
    char* host = nullptr;
    if (curl_url_set(handle, CURLUPART_URL, proxy.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK &&
        curl_url_get(handle, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
        curl_url_get(handle, CURLUPART_HOST, &host, 0) == CURLUE_OK && host[0] != '\0')
    {
        const std::string_view s = scheme;
        valid = s == "http" || s == "https" || s == "socks4" || s == "socks4a" || s == "socks5" || s == "socks5h";
    }
    // Either pointer may still be null here when the chain above stopped early; curl_free accepts
    // that. The view of scheme must not be used past this point.
    curl_free(scheme);
    curl_free(host);
    curl_url_cleanup(handle);
    return valid;
}

} // namespace

util::result<std::string> exchange_authorization_code(const TokenExchangeRequest& request,
                                                      std::shared_ptr<ProxyResolver> resolver,
                                                      std::chrono::milliseconds exchange_limit, const StopToken& stop)
{
    // One absolute deadline covers the lookup and the candidates together: with a limit of 10 s
    // and a lookup of 4 s, 6 s remain for the headers, however many candidates are tried.
    const auto deadline = Clock::now() + exchange_limit;
    auto candidates = lookup_token_endpoint_proxies(std::move(resolver), request.token_endpoint, deadline, stop);
    if (!candidates)
        return candidates.error();

    const std::string body = form_encode({{"client_id", request.client_id},
                                          {"client_secret", request.client_secret},
                                          {"redirect_uri", request.redirect_uri},
                                          {"code", request.code},
                                          {"code_verifier", request.code_verifier},
                                          {"grant_type", "authorization_code"}});
    for (const auto& candidate : *candidates)
    {
        HttpsPostRequest post;
        post.url = request.token_endpoint;
        post.form_body = body;
        post.proxy = client_proxy_for_candidate(candidate);
        if (candidate != "direct://" && (post.proxy.empty() || !is_valid_proxy_url(post.proxy)))
            return util::make_error("exchange_failed", "the proxy resolver named an unusable proxy");
        post.ca_file = request.ca_file;
        post.client_timeout = exchange_limit;
        post.headers_deadline = deadline;
        auto answer = https_post_form(post, stop);
        if (!answer)
        {
            // Only a failed connection moves on to the next candidate. After other errors the
            // endpoint may already have received the code, which is meant for a single use, so the
            // form is not posted again.
            if (answer.error().code == "connect_failed")
                continue;
            return answer.error();
        }
        return read_token_answer(answer->status, answer->body, request.nonce, request.client_id);
    }
    return util::make_error("exchange_failed", "no proxy candidate could connect");
}

util::result<std::string> read_token_answer(long status, const std::string& body, std::string_view nonce,
                                            std::string_view client_id, std::chrono::system_clock::time_point now)
{
    // With exceptions turned off, bad input yields a discarded value. This check precedes the
    // status check, so an HTML error page with status 503 is reported as not being JSON.
    const auto json = nlohmann::json::parse(body, nullptr, false);
    if (json.is_discarded())
        return util::make_error("exchange_failed", "the token answer is not JSON");
    if (status < 200 || status > 299)
    {
        const auto error = json.is_object() ? json.find("error") : json.end();
        if (json.is_object() && error != json.end() && error->is_string())
        {
            const auto& text = error->get_ref<const std::string&>();
            // These three codes concern the client's registration or the request's form, not this
            // one sign-in. Others, such as "invalid_grant", fall through to "exchange_failed".
            if (text == "invalid_request" || text == "invalid_client" || text == "unauthorized_client")
                return util::make_error("configuration_error", "the token endpoint rejected the registration");
        }
        return util::make_error("exchange_failed", "the token endpoint refused the exchange");
    }
    const auto id_token = json.is_object() ? json.find("id_token") : json.end();
    if (!json.is_object() || id_token == json.end() || !id_token->is_string())
        return util::make_error("invalid_token", "the token answer has no ID token");
    const auto& token = id_token->get_ref<const std::string&>();
    // The token leaves this function only after passing the check against the nonce, client ID and
    // time given by the caller.
    if (!verify_id_token(token, nonce, client_id, now))
        return util::make_error("invalid_token", "the ID token failed its checks");
    return token;
}

} // namespace lurq::desktop_auth
