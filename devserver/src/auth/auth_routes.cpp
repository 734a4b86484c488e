/*
 * Handles sign-in by e-mail code, phone code or Google token, as well as token refresh, logout and
 * account deactivation. The code sign-ins take two requests: the first issues a code under a key,
 * the second must rebuild the same key to check it. Each sign-in then finds or creates the user,
 * starts a session and builds the login response, in that order. Handlers return at the first
 * failed step, so no user is created and no session started before the proof has passed.
 */
#include "app/app.hpp"
#include "app/areas.hpp"
#include "auth/google_idp.hpp"
#include "auth/jwt.hpp"
#include "auth/otp.hpp"
#include "auth/sessions.hpp"

namespace lurq::devserver::auth
{
namespace
{

using app::Access;
using app::Context;
using http::Response;

constexpr const char* k_login_purpose = "login";

// A missing parameter reads as an empty string, so the normalizers and the code check decide what
// to do with it.
std::string query_or_empty(const Context& context, const char* name)
{
    return context.request.query_value(name).value_or("");
}

// Checks nothing itself: call it only once control of `value` has been proved. `value` must be in
// the normalized form, since it identifies the user.
Response complete_login(Context& context, const std::string& kind, const std::string& value)
{
    bool new_user = false;
    const std::string user_no = find_or_create_user(context.app, kind, value, new_user);
    const TokenPair tokens = start_session(context.app, user_no);
    return http::ok(login_response(context.app, user_no, tokens, new_user));
}

Response send_email_otp(Context& context)
{
    auto email = normalize_email(query_or_empty(context, "email"));
    if (!email)
        return http::fail(email.error());
    // The key must be built exactly as in verify_email_otp. Its prefix keeps e-mail and phone
    // codes apart.
    issue_code(context.app, k_login_purpose, "email:" + *email, "email", *email);
    return http::ok();
}

Response verify_email_otp(Context& context)
{
    auto email = normalize_email(query_or_empty(context, "email"));
    if (!email)
        return http::fail(email.error());
    // This must come before complete_login, which may create an account; a wrong code then leaves
    // no user behind.
    if (auto verified = verify_code(context.app, k_login_purpose, "email:" + *email, query_or_empty(context, "otp"));
        !verified)
        return http::fail(verified.error());
    return complete_login(context, "email", *email);
}

Response send_phone_otp(Context& context)
{
    auto phone = normalize_phone(query_or_empty(context, "areaCode"), query_or_empty(context, "phoneNumber"));
    if (!phone)
        return http::fail(phone.error());
    // `identity` is used for the code's key and for the stored sign-in value, while `address` goes
    // only to issue_code.
    issue_code(context.app, k_login_purpose, "phone:" + phone->identity, "phone", phone->address);
    return http::ok();
}

Response verify_phone_otp(Context& context)
{
    auto phone = normalize_phone(query_or_empty(context, "areaCode"), query_or_empty(context, "phoneNumber"));
    if (!phone)
        return http::fail(phone.error());
    if (auto verified =
            verify_code(context.app, k_login_purpose, "phone:" + phone->identity, query_or_empty(context, "otp"));
        !verified)
        return http::fail(verified.error());
    return complete_login(context, "phone", phone->identity);
}

Response google_login(Context& context)
{
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    auto token = body->find("idToken");
    // The type test guards the get, which would throw on a number or null. A missing, non-string
    // or empty token gives the same 400.
    if (token == body->end() || !token->is_string() || token->get<std::string>().empty())
        return http::fail(400, "idToken is required");
    auto identity = verify_google_id_token(token->get<std::string>(), context.app.google_idp(), context.app.now_s());
    if (!identity)
        return http::fail(identity.error());
    // Accounts are joined only while the Google subject has no identity row, so an existing link
    // is not moved when the token's address changes.
    auto& db = context.app.db();
    // A Google account whose address already signs in by e-mail joins that account.
    if (!identity->email.empty() &&
        !db.query_one("SELECT 1 FROM identities WHERE kind = 'google' AND value = ?", identity->sub))
    {
        // An address that cannot be normalized is no error; sign-in goes on by subject alone.
        auto email = normalize_email(identity->email);
        if (email)
        {
            // The join with users leaves deactivated accounts out.
            if (auto owner = db.query_one("SELECT i.user_no FROM identities i JOIN users u ON u.user_no = i.user_no "
                                          "WHERE i.kind = 'email' AND i.value = ? AND u.deactivated_at IS NULL",
                                          *email))
                db.exec("INSERT INTO identities (kind, value, user_no) VALUES ('google', ?, ?)", identity->sub,
                        (*owner)["user_no"].get<std::string>());
        }
    }
    bool new_user = false;
    // The google row for a joined account has to be inserted before this call, so that a lookup by
    // subject can reach that account.
    const std::string user_no = find_or_create_user(context.app, "google", identity->sub, new_user);
    if (new_user && !identity->email.empty())
    {
        // Stores the address in the same normalized form that the e-mail sign-in uses, so a later
        // e-mail code can lead to this account. OR IGNORE turns a uniqueness conflict into a
        // no-op, leaving the present row with its owner.
        if (auto email = normalize_email(identity->email))
            db.exec("INSERT OR IGNORE INTO identities (kind, value, user_no) VALUES ('email', ?, ?)", *email, user_no);
    }
    return http::ok(login_response(context.app, user_no, start_session(context.app, user_no), new_user));
}

Response refresh(Context& context)
{
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    auto token = body->find("refreshToken");
    if (token == body->end() || !token->is_string() || token->get<std::string>().empty())
        return http::fail(400, "refreshToken is required");
    // The route is anonymous, so the context names no user; the owner comes out of the rotation.
    // The response gets nullopt for the new-user flag, as a refresh is not a sign-up.
    std::string user_no;
    auto pair = rotate_refresh_token(context.app, token->get<std::string>(), user_no);
    if (!pair)
        return http::fail(pair.error());
    return http::ok(login_response(context.app, user_no, *pair, std::nullopt));
}

Response logout(Context& context)
{
    // Drops the 7 characters of "Bearer ". substr throws on a header shorter than that, so the
    // route depends on its signed-in access level.
    const std::string header = context.request.header("authorization");
    auto claims = verify_access_token(header.substr(7), context.app.signing_key(), context.app.now_s());
    // Ends just the session named in the token, unlike deactivate, which ends them all. A token
    // that fails verification still gets an OK answer.
    if (claims)
        end_session(context.app, claims->sid);
    return http::ok();
}

// The users row stays, marked with the time, while the identities are deleted. Sessions are ended
// before the user is dropped from the hub.
Response deactivate(Context& context)
{
    auto& db = context.app.db();
    db.exec("UPDATE users SET deactivated_at = ? WHERE user_no = ?", context.app.now_ms(), context.user_no);
    // The sign-in identities are released, so the same address can later open a new account.
    db.exec("DELETE FROM identities WHERE user_no = ?", context.user_no);
    end_all_sessions(context.app, context.user_no);
    context.app.hub().drop(context.user_no);
    return http::ok();
}

// Sign-in and refresh are anonymous because the caller has no valid access token yet. logout and
// deactivate need a user: one reads the authorization header, the other context.user_no.
void install(app::App&, app::Router& api, app::Router&)
{
    api.add("POST", "/api/auth/send-email-otp", Access::anonymous, send_email_otp);
    api.add("POST", "/api/auth/verify-email-otp", Access::anonymous, verify_email_otp);
    api.add("POST", "/api/auth/send-otp", Access::anonymous, send_phone_otp);
    api.add("POST", "/api/auth/verify-otp", Access::anonymous, verify_phone_otp);
    api.add("POST", "/api/auth/google-login", Access::anonymous, google_login);
    api.add("POST", "/api/auth/refresh-access-token", Access::anonymous, refresh);
    api.add("POST", "/api/auth/logout", Access::user, logout);
    api.add("POST", "/api/me/deactivate", Access::user, deactivate);
}

LURQ_DEVSERVER_AREA("auth", install);

} // namespace
} // namespace lurq::devserver::auth
