#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "util/result.hpp"

namespace lurq::devserver::app
{
class App;
}

namespace lurq::devserver::auth
{

struct TokenPair
{
    std::string access_token;
    std::string refresh_token;
};

/// Starts a sign-in session for the user: a new session id, an access token and a refresh token (stored hashed).
/// Under the App's lock.
TokenPair start_session(app::App& app, const std::string& user_no);

/// Trades a refresh token for a new pair in the same session; the old token is spent. An unknown, expired or
/// already spent token fails with "invalid_argument"; presenting a spent token also ends its session, since only a
/// copy of it can be presented twice.
util::result<TokenPair> rotate_refresh_token(app::App& app, const std::string& refresh_token, std::string& user_no);

/// Ends one session (its access and refresh tokens stop working).
void end_session(app::App& app, const std::string& sid);
void end_all_sessions(app::App& app, const std::string& user_no);

/// The login answer: status, tokens, the user's space cards and `newUser`.
nlohmann::json login_response(app::App& app, const std::string& user_no, const TokenPair& tokens,
                              std::optional<bool> new_user);

/// The user that owns an identity ("email", "phone", "google"), creating one (with `new_user` set) when none does.
std::string find_or_create_user(app::App& app, const std::string& kind, const std::string& value, bool& new_user);

} // namespace lurq::devserver::auth
