/*
 * Keeps sign-in sessions and their tokens in the database and maps identities to users. A login
 * finds or creates the user, starts a session and builds the answer from the resulting pair; later
 * calls trade the refresh token for a new pair under the same session id. Ending a session only
 * stamps revoked_at on its row, which rotate_refresh_token reads through a join, so the token rows
 * themselves stay untouched.
 */
#include "auth/sessions.hpp"

#include "app/app.hpp"
#include "auth/jwt.hpp"
#include "spaces/space_cards.hpp"
#include "util/base64url.hpp"
#include "util/crypto.hpp"

namespace lurq::devserver::auth
{
namespace
{

// Milliseconds, compared with the time since used_at. A token spent 25,000 ms ago still yields a
// pair, one spent 31,000 ms ago ends the session, and exactly 30,000 is still accepted.
constexpr int64_t kRefreshReuseGraceMs = 30'000;

std::string random_token(size_t bytes)
{
    auto random = util::random_bytes(bytes);
    if (!random)
        throw std::runtime_error("random source failed");
    return util::base64url_encode(*random);
}

// An unsalted hash gives the same text each time, so a presented token can be found by equality.
// It suits these tokens because they are long and random.
std::string token_hash(const std::string& token)
{
    return util::to_hex(util::sha256(token));
}

// The session row must exist before the refresh token is used, since rotation joins on it. Only
// the hash is stored, so the returned pair is the one place to get the refresh token from.
TokenPair issue_pair(app::App& app, const std::string& user_no, const std::string& sid)
{
    // Positional initialization: the order must follow the fields of AccessClaims (sub, sid, iat,
    // exp, serial).
    AccessClaims claims{user_no, sid, app.now_s(), app.now_s() + app.options().access_ttl_s, app.next_token_serial()};
    TokenPair pair{issue_access_token(claims, app.signing_key()), random_token(32)};
    // The lifetime option is in seconds while expires_at is in milliseconds, hence the factor of
    // 1000.
    app.db().exec(
        "INSERT INTO refresh_tokens (token_hash, sid, user_no, expires_at, created_at) VALUES (?, ?, ?, ?, ?)",
        token_hash(pair.refresh_token), sid, user_no, app.now_ms() + app.options().refresh_ttl_s * 1000, app.now_ms());
    return pair;
}

} // namespace

TokenPair start_session(app::App& app, const std::string& user_no)
{
    const std::string sid = util::to_hex(*util::random_bytes(16));
    app.db().exec("INSERT INTO sessions (sid, user_no, created_at) VALUES (?, ?, ?)", sid, user_no, app.now_ms());
    return issue_pair(app, user_no, sid);
}

util::result<TokenPair> rotate_refresh_token(app::App& app, const std::string& refresh_token, std::string& user_no)
{
    auto& db = app.db();
    // Inner joins: a token whose session or user row is gone looks the same as an unknown token.
    auto row =
        db.query_one("SELECT r.sid, r.user_no, r.expires_at, r.used_at, s.revoked_at, u.deactivated_at "
                     "FROM refresh_tokens r JOIN sessions s ON s.sid = r.sid JOIN users u ON u.user_no = r.user_no "
                     "WHERE r.token_hash = ?",
                     token_hash(refresh_token));
    if (!row)
        return util::make_error("invalid_argument", "Invalid refresh token");
    const std::string sid = (*row)["sid"].get<std::string>();
    const bool spent = !(*row)["used_at"].is_null();
    // A client whose answer to a rotation was lost (it quit or reloaded with the call in flight) still holds the
    // spent token and presents it at its next start: within a short grace that is the same client, not a thief.
    if (spent && app.now_ms() - (*row)["used_at"].get<int64_t>() > kRefreshReuseGraceMs)
    {
        end_session(app, sid);
        return util::make_error("invalid_argument", "Refresh token was already used");
    }
    // A spent token within the grace also passes through here, so the grace does not revive a
    // revoked session or a deactivated user.
    if (!(*row)["revoked_at"].is_null() || !(*row)["deactivated_at"].is_null())
        return util::make_error("invalid_argument", "Session has ended");
    if ((*row)["expires_at"].get<int64_t>() <= app.now_ms())
        return util::make_error("invalid_argument", "Refresh token has expired");
    // A reused token keeps its first used_at. Stamping it again would restart the grace with every
    // reuse.
    if (!spent)
        db.exec("UPDATE refresh_tokens SET used_at = ? WHERE token_hash = ?", app.now_ms(), token_hash(refresh_token));
    user_no = (*row)["user_no"].get<std::string>();
    return issue_pair(app, user_no, sid);
}

void end_session(app::App& app, const std::string& sid)
{
    // The IS NULL test keeps the time of the first revocation when a session is ended twice.
    app.db().exec("UPDATE sessions SET revoked_at = ? WHERE sid = ? AND revoked_at IS NULL", app.now_ms(), sid);
}

void end_all_sessions(app::App& app, const std::string& user_no)
{
    app.db().exec("UPDATE sessions SET revoked_at = ? WHERE user_no = ? AND revoked_at IS NULL", app.now_ms(), user_no);
}

nlohmann::json login_response(app::App& app, const std::string& user_no, const TokenPair& tokens,
                              std::optional<bool> new_user)
{
    nlohmann::json out = {{"status", "LOGIN_COMPLETED"},
                          {"accessToken", tokens.access_token},
                          {"refreshToken", tokens.refresh_token},
                          {"spaces", spaces::space_cards(app.db(), user_no)}};
    // Without a value the key is left out rather than sent as null or false.
    if (new_user)
        out["newUser"] = *new_user;
    return out;
}

// The value is matched as exact text, so it has to arrive in its normalized form. An identity of a
// deactivated user counts as not found and leads to a new user.
std::string find_or_create_user(app::App& app, const std::string& kind, const std::string& value, bool& new_user)
{
    auto& db = app.db();
    auto found = db.query_one("SELECT i.user_no FROM identities i JOIN users u ON u.user_no = i.user_no "
                              "WHERE i.kind = ? AND i.value = ? AND u.deactivated_at IS NULL",
                              kind, value);
    if (found)
    {
        new_user = false;
        return (*found)["user_no"].get<std::string>();
    }
    // The cast makes MAX compare numbers; as text "99999" would rank above "100000". An empty
    // table gives NULL and so 100001, a highest number of 500 also gives 100001, and 100007 gives
    // 100008.
    auto last = db.query_one("SELECT MAX(CAST(user_no AS INTEGER)) AS n FROM users");
    const int64_t next =
        last && (*last)["n"].is_number() ? std::max<int64_t>((*last)["n"].get<int64_t>() + 1, 100001) : 100001;
    const std::string user_no = std::to_string(next);
    db.exec("INSERT INTO users (user_no, created_at) VALUES (?, ?)", user_no, app.now_ms());
    db.exec("INSERT INTO profiles (user_no) VALUES (?)", user_no);
    // OR REPLACE because the identity may still be recorded for a deactivated user; it then moves
    // to the new one.
    db.exec("INSERT OR REPLACE INTO identities (kind, value, user_no) VALUES (?, ?, ?)", kind, value, user_no);
    new_user = true;
    return user_no;
}

} // namespace lurq::devserver::auth
