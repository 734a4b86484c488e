/*
 * Plays the authorization code flow with PKCE from both ends. authorize() checks the client, the
 * redirect and the challenge, stores a Grant under a random code and redirects back with it;
 * token() spends that code, compares it with what was granted and has issue_tokens() sign an ID
 * token. set_faults() arms one rule per endpoint, which later requests use up. Grants, rules and
 * the clock share m_mutex, while the settings, account and key do not change after construction. A
 * stall is returned as a number for the caller to wait out; no method here sleeps.
 */
#include "idp/identity_provider.hpp"

#include <chrono>

#include "http/guards.hpp"
#include "http/text.hpp"
#include "idp/oauth_form.hpp"
#include "util/base64url.hpp"
#include "util/crypto.hpp"

namespace lurq::devserver::idp
{
namespace
{

// Compared with a strict "greater than": a code issued at second 1000 still works at 1600 and is
// refused from 1601.
constexpr int64_t k_code_lifetime_s = 600;
constexpr int64_t k_id_token_lifetime_s = 3600;
constexpr int64_t k_max_stall_ms = 120'000;

http::Response oauth_error(unsigned status, const std::string& error, const std::string& description)
{
    http::Response response;
    response.status = status;
    response.body = nlohmann::json{{"error", error}, {"error_description", description}}.dump();
    response.set_header("Cache-Control", "no-store");
    return response;
}

http::Response plain_page(unsigned status, const std::string& text)
{
    http::Response response;
    response.status = status;
    response.content_type = "text/plain; charset=utf-8";
    response.body = text + "\n";
    return response;
}

// The query is appended as it stands, so callers must URL-encode the values they put in it.
http::Response redirect(const std::string& redirect_uri, const std::string& query)
{
    http::Response response;
    response.status = 302;
    response.content_type = "text/plain; charset=utf-8";
    response.set_header("Location", redirect_uri + "?" + query);
    return response;
}

// An unknown name gives nullopt, which lets set_faults() tell a misspelled fault from "none".
std::optional<TokenFault> token_fault_named(const std::string& name)
{
    static const std::map<std::string, TokenFault> names = {{"none", TokenFault::none},
                                                            {"bad_json", TokenFault::bad_json},
                                                            {"invalid_client", TokenFault::invalid_client},
                                                            {"list_aud", TokenFault::list_aud},
                                                            {"expired", TokenFault::expired},
                                                            {"stall", TokenFault::stall}};
    const auto it = names.find(name);
    return it == names.end() ? std::nullopt : std::optional<TokenFault>(it->second);
}

const char* token_fault_name(TokenFault fault)
{
    switch (fault)
    {
    case TokenFault::bad_json:
        return "bad_json";
    case TokenFault::invalid_client:
        return "invalid_client";
    case TokenFault::list_aud:
        return "list_aud";
    case TokenFault::expired:
        return "expired";
    case TokenFault::stall:
        return "stall";
    case TokenFault::none:
        break;
    }
    return "none";
}

/// Takes one use of a fault rule: true while it applies.
bool use_rule(int& times)
{
    // Zero means off, a positive count runs down and a negative one lasts until cleared. With
    // times = 2 the calls give true, true, false; with -1 the value stays and the answer remains
    // true. The counters are shared, so callers hold m_mutex.
    if (times == 0)
        return false;
    if (times > 0)
        --times;
    return true;
}

} // namespace

util::result<std::shared_ptr<IdentityProvider>> IdentityProvider::create(ProviderSettings settings)
{
    if (settings.client_id.empty() || settings.client_secret.empty() || settings.issuer.empty())
        return util::make_error("invalid_argument", "the identity provider needs a client id, secret and issuer");
    auto signer = RsaSigner::generate();
    if (!signer)
        return signer.error();
    // The constructor is private, which std::make_shared could not reach.
    return std::shared_ptr<IdentityProvider>(new IdentityProvider(std::move(settings), std::move(*signer)));
}

IdentityProvider::IdentityProvider(ProviderSettings settings, std::shared_ptr<RsaSigner> signer)
    : m_settings(std::move(settings)),
      m_signer(std::move(signer)),
      m_clock(
          []
          {
              // Wall-clock seconds until set_clock() installs another source.
              return int64_t(
                  std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
                      .count());
          })
{
}

IdpAnswer IdentityProvider::handle(const http::Request& request)
{
    // Every value ends up in a JSON text (the ID token's nonce, the error's description): refuse what is not text.
    if (!http::texts_valid(request) || !http::valid_utf8(request.body))
        return {oauth_error(400, "invalid_request", "the request is not valid UTF-8 text")};
    // A wrong method gets 405 in the form its endpoint uses: a text page for the browser here,
    // OAuth error JSON for the token client below.
    if (request.path == k_authorization_path)
        return {request.method == "GET" ? authorize(request) : plain_page(405, "method not allowed")};
    if (request.path == k_token_path)
        return request.method == "POST" ? token(request) : IdpAnswer{oauth_error(405, "invalid_request", "use POST")};
    return {plain_page(404, "not found")};
}

http::Response IdentityProvider::authorize(const http::Request& request)
{
    // A missing parameter reads as empty, so the checks below treat both alike.
    auto value = [&](const char* name) { return request.query_value(name).value_or(""); };
    const std::string redirect_uri = value("redirect_uri");
    // Like the real page, an unknown client or a foreign redirect is shown, never redirected to.
    if (value("client_id") != m_settings.client_id)
        return plain_page(400, "invalid_client: unknown client id");
    if (!is_loopback_redirect_uri(redirect_uri))
        return plain_page(400, "invalid_request: redirect_uri must be a loopback http address");

    // Built before state is checked, so the error redirect carries back whatever came, even an
    // empty value.
    const std::string state_pair = "state=" + http::url_encode(value("state"));
    // From here on errors travel by redirect, which is allowed because the target has passed the
    // loopback check.
    if (value("response_type") != "code" || value("code_challenge_method") != "S256" ||
        value("code_challenge").empty() || value("state").empty())
        return redirect(redirect_uri, "error=invalid_request&" + state_pair);

    // 24 bytes become 32 base64url characters. Drawn before locking, since it touches no shared
    // state.
    auto random = util::random_bytes(24);
    if (!random)
        return plain_page(500, "no random source");
    const std::lock_guard lock(m_mutex);
    // Reached only by requests that passed the checks above, so a malformed one does not use up
    // the rule. A request that meets the fault gets no code.
    if (use_rule(m_authorize_times))
        return redirect(redirect_uri, "error=" + http::url_encode(m_authorize_error) + "&" + state_pair);
    const std::string code = "4/" + util::base64url_encode(*random);
    // Keeps what token() must compare later. The entry stays until that code is presented or
    // reset() clears the map; age alone does not remove it.
    m_grants[code] = {redirect_uri, value("code_challenge"), value("nonce"), now_s()};
    return redirect(redirect_uri, "code=" + http::url_encode(code) + "&" + state_pair);
}

IdpAnswer IdentityProvider::token(const http::Request& request)
{
    // Held to the end, through issue_tokens() and now_s(). std::mutex is not recursive, so neither
    // of them may lock it.
    const std::lock_guard lock(m_mutex);
    // Taken before the request is looked at, unlike in authorize(): with times = 1, a POST with a
    // wrong secret still uses up the rule.
    const TokenFault fault = use_rule(m_token_times) ? m_token_fault : TokenFault::none;
    // Passed along with the error answers below too, so a stalled request is held back whether or
    // not it succeeds.
    const int64_t stall_ms = fault == TokenFault::stall ? m_stall_ms : 0;
    if (fault == TokenFault::bad_json)
    {
        // The object breaks off after its first key, so a JSON parser must fail. The code has not
        // been looked up yet, here or in the next fault, and can still be redeemed by a retry.
        http::Response response;
        response.body = "{\"id_token\": ";
        return {response, 0};
    }
    if (fault == TokenFault::invalid_client)
        return {oauth_error(401, "invalid_client", "The OAuth client was not found."), 0};

    const auto form = parse_form(request.body);
    if (!form)
        return {oauth_error(400, "invalid_request", "the body is not a valid form"), stall_ms};
    // A missing field reads as empty and then fails the comparison it is used in.
    auto field = [&](const char* name)
    {
        const auto it = form->find(name);
        return it == form->end() ? std::string() : it->second;
    };
    if (field("client_id") != m_settings.client_id ||
        !util::constant_time_equal(field("client_secret"), m_settings.client_secret))
        return {oauth_error(401, "invalid_client", "Unauthorized"), stall_ms};
    // Like the client check above, this comes before the lookup, so failing it leaves the code
    // unspent.
    if (field("grant_type") != "authorization_code")
        return {oauth_error(400, "unsupported_grant_type", "only authorization_code"), stall_ms};

    // A code is spent by its first use, right or wrong, as the real provider does.
    const auto it = m_grants.find(field("code"));
    if (it == m_grants.end())
        return {oauth_error(400, "invalid_grant", "Malformed auth code."), stall_ms};
    // Copied because erase() destroys the entry. Erasing before the remaining checks is what makes
    // a failed attempt spend the code.
    const Grant grant = it->second;
    m_grants.erase(it);
    if (now_s() - grant.issued_s > k_code_lifetime_s)
        return {oauth_error(400, "invalid_grant", "Expired auth code."), stall_ms};
    // Must match the address given to authorize() character for character; an equivalent spelling
    // is refused.
    if (field("redirect_uri") != grant.redirect_uri)
        return {oauth_error(400, "redirect_uri_mismatch", "Bad Request"), stall_ms};
    // PKCE S256: the base64url form of the verifier's SHA-256 must equal the challenge stored by
    // authorize(). This ties the exchange to whoever began the flow, since the code alone does not
    // reveal the verifier.
    const std::string verifier = field("code_verifier");
    if (verifier.empty() || util::base64url_encode(util::sha256(verifier)) != grant.code_challenge)
        return {oauth_error(400, "invalid_grant", "Invalid code verifier."), stall_ms};
    return {issue_tokens(grant, fault), stall_ms};
}

// Acts on the expired and list_aud faults; with stall the tokens are normal ones. Called with
// m_mutex held, because now_s() reads the shared clock.
http::Response IdentityProvider::issue_tokens(const Grant& grant, TokenFault fault)
{
    const int64_t now = now_s();
    // For now = 10000 a normal token has exp 13600. The expired one has exp 9940, which is even
    // before its iat of 10000.
    nlohmann::json claims = {{"iss", m_settings.issuer},
                             {"azp", m_settings.client_id},
                             {"aud", m_settings.client_id},
                             {"sub", m_account.sub},
                             {"email", m_account.email},
                             {"email_verified", true},
                             {"name", m_account.name},
                             {"iat", now},
                             {"exp", fault == TokenFault::expired ? now - 60 : now + k_id_token_lifetime_s}};
    // The claim is left out, not sent empty, when the authorization request had no nonce.
    if (!grant.nonce.empty())
        claims["nonce"] = grant.nonce;
    // Replaces the plain string; azp still names the client alone.
    if (fault == TokenFault::list_aud)
        claims["aud"] = nlohmann::json::array({m_settings.client_id, "another-client.apps.lurq.test"});
    // Not stored: neither endpoint of handle() takes an access token back.
    auto access = util::random_bytes(24);
    http::Response response;
    response.body = nlohmann::json{{"access_token", "ya29." + util::base64url_encode(access ? *access : "")},
                                   {"expires_in", k_id_token_lifetime_s},
                                   {"scope", "openid email profile"},
                                   {"token_type", "Bearer"},
                                   {"id_token", m_signer->sign(claims)}}
                        .dump();
    response.set_header("Cache-Control", "no-store");
    return response;
}

// Reads and checks the whole body before locking, so a rejected one leaves the current rules
// untouched.
util::result<void> IdentityProvider::set_faults(const nlohmann::json& body)
{
    if (!body.is_object())
        return util::make_error("invalid_argument", "the faults must be an object");
    // Gives nullopt for a missing key and for a value that is not text; the contains() tests below
    // tell the two apart.
    const auto text = [&](const char* key) -> std::optional<std::string>
    {
        const auto it = body.find(key);
        return it != body.end() && it->is_string() ? std::optional<std::string>(it->get<std::string>()) : std::nullopt;
    };
    // The fallback is not held to the range. This is how leaving out "times" gives -1, until
    // cleared, while a body that asks for -1 is refused. A number written as 2.0 is refused too,
    // as it is not an integer.
    const auto number = [&](const char* key, int64_t fallback, int64_t min, int64_t max) -> std::optional<int64_t>
    {
        const auto it = body.find(key);
        if (it == body.end())
            return fallback;
        if (!it->is_number_integer() || it->get<int64_t>() < min || it->get<int64_t>() > max)
            return std::nullopt;
        return it->get<int64_t>();
    };
    const auto authorize_error = text("authorizeError");
    const auto token = text("token");
    // No token key counts as none, so an empty fault here means an unknown name.
    const auto fault = token ? token_fault_named(*token) : std::optional<TokenFault>(TokenFault::none);
    const auto times = number("times", -1, 1, 1'000'000);
    const auto stall_ms = number("stallMs", 20'000, 0, k_max_stall_ms);
    if ((body.contains("authorizeError") && (!authorize_error || authorize_error->empty())) ||
        (body.contains("token") && (!token || !fault)) || !times || !stall_ms)
        return util::make_error("invalid_argument", "faults: authorizeError (text), token (bad_json, invalid_client, "
                                                    "list_aud, expired, stall), stallMs (0-120000), times (1 or more)");
    const std::lock_guard lock(m_mutex);
    // The two rules are independent: a body naming one leaves the other as it was. When both are
    // named they start from the same count but run down separately.
    if (authorize_error)
    {
        m_authorize_error = *authorize_error;
        // The upper bound of 1,000,000 makes the narrowing to int lossless.
        m_authorize_times = int(*times);
    }
    if (token)
    {
        m_token_fault = *fault;
        // "none" switches the rule off with a count of zero, whatever "times" says.
        m_token_times = *fault == TokenFault::none ? 0 : int(*times);
        m_stall_ms = *stall_ms;
    }
    return util::success();
}

// Shows what is still armed: times is the number of uses left, or -1 for no limit, and a used-up
// rule drops out.
nlohmann::json IdentityProvider::faults() const
{
    const std::lock_guard lock(m_mutex);
    nlohmann::json out = nlohmann::json::object();
    if (m_authorize_times != 0)
        out["authorize"] = {{"error", m_authorize_error}, {"times", m_authorize_times}};
    if (m_token_times != 0)
        out["token"] = {{"fault", token_fault_name(m_token_fault)}, {"times", m_token_times}, {"stallMs", m_stall_ms}};
    return out;
}

// The key and the clock survive, so ID tokens signed earlier still verify, while codes not yet
// redeemed now fail with invalid_grant. The old authorize error text may stay, as it is not read
// while its count is zero.
void IdentityProvider::reset()
{
    const std::lock_guard lock(m_mutex);
    m_grants.clear();
    m_authorize_times = 0;
    m_token_times = 0;
    m_token_fault = TokenFault::none;
    m_stall_ms = 20'000;
}

// The function is later called with m_mutex held, so it must not call back into a method that
// locks this provider.
void IdentityProvider::set_clock(std::function<int64_t()> now_s)
{
    const std::lock_guard lock(m_mutex);
    m_clock = std::move(now_s);
}

// Takes no lock itself; callers must already hold m_mutex.
int64_t IdentityProvider::now_s() const
{
    return m_clock();
}

// Reads only members fixed at construction, so it needs no lock.
auth::GoogleIdpConfig IdentityProvider::google_config() const
{
    auth::GoogleIdpConfig config;
    config.issuer = m_settings.issuer;
    config.client_id = m_settings.client_id;
    config.rs256_public_key_pem = m_signer->public_key_pem();
    return config;
}

} // namespace lurq::devserver::idp
