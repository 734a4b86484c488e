/*
 * Runs one browser sign-in from start to end on the calling thread. The listener's port and four
 * fresh random tokens go into the authorization URL; the browser's callback then yields a code,
 * which is exchanged together with the verifier and nonce of the same run. Every step returns its
 * error at once, and the local listener closes its port when it goes out of scope.
 */
#include "desktop_auth/sign_in_flow.hpp"

#include "desktop_auth/form_urlencoded.hpp"
#include "desktop_auth/loopback_listener.hpp"
#include "desktop_auth/pkce.hpp"
#include "desktop_auth/token_exchange.hpp"

namespace lurq::desktop_auth
{

std::string authorization_url(const std::string& endpoint, const std::string& client_id,
                              const std::string& redirect_uri, const std::string& state, const std::string& nonce,
                              const std::string& code_challenge)
{
    const std::string query = form_encode({{"client_id", client_id},
                                           {"redirect_uri", redirect_uri},
                                           {"response_type", "code"},
                                           {"scope", "openid email profile"},
                                           {"state", state},
                                           {"nonce", nonce},
                                           {"code_challenge", code_challenge},
                                           {"code_challenge_method", "S256"},
                                           {"prompt", "select_account"}});
    // An endpoint that already carries a query is extended with "&", since a second "?" would not
    // start a new query.
    return endpoint + (endpoint.find('?') == std::string::npos ? "?" : "&") + query;
}

util::result<std::string> run_loopback_sign_in(const ClientCredentials& credentials, const SignInOptions& options,
                                               const SignInDependencies& dependencies, const StopToken& stop)
{
    // Opened first because the redirect URI needs the chosen port, and the port must be listening
    // before the browser can be sent to it.
    auto listener = LoopbackListener::open();
    if (!listener)
        return listener.error();

    // The order of the four tokens is fixed.
    auto state = random_url_token();
    // Each token is drawn only if the one before succeeded; otherwise the failure is copied along
    // the chain. That is why testing path_token alone covers all four.
    auto nonce = state ? random_url_token() : state;
    auto verifier = nonce ? random_url_token() : nonce;
    auto path_token = verifier ? random_url_token() : verifier;
    if (!path_token)
        return util::make_error("unavailable", "the system random source failed");

    const std::string redirect_path = "/oauth/" + *path_token;
    const std::string redirect_uri = "http://" + listener->host() + redirect_path;
    const std::string url = authorization_url(options.endpoints.authorization, credentials.client_id, redirect_uri,
                                              *state, *nonce, pkce_code_challenge(*verifier));
    if (!dependencies.open_url || !dependencies.open_url(url))
        return util::make_error("browser_failed", "the browser could not be opened");

    auto code = listener->wait_for_callback({listener->host(), redirect_path, *state}, options.limits, stop);
    // The port is not needed during the exchange, so it is released before that request starts.
    listener->close();
    if (!code)
        return code.error();

    TokenExchangeRequest request;
    request.token_endpoint = options.endpoints.token;
    request.ca_file = options.endpoints.ca_file;
    request.client_id = credentials.client_id;
    request.client_secret = credentials.client_secret;
    // OAuth requires the same redirect URI here as in the authorization request, so the one string
    // serves both.
    request.redirect_uri = redirect_uri;
    request.code = std::move(*code);
    request.code_verifier = std::move(*verifier);
    request.nonce = std::move(*nonce);
    return exchange_authorization_code(request, dependencies.proxy_resolver, options.limits.exchange, stop);
}

} // namespace lurq::desktop_auth
