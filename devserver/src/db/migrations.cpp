#include "db/migrations.hpp"

#include <vector>

namespace lurq::devserver::db
{
namespace
{

// Append only: a step that shipped is never edited, a change is a new step.
const std::vector<const char*> k_steps = {
    R"sql(
CREATE TABLE users (
    user_no TEXT PRIMARY KEY,
    created_at INTEGER NOT NULL,
    deactivated_at INTEGER
);
CREATE TABLE identities (
    kind TEXT NOT NULL,
    value TEXT NOT NULL,
    user_no TEXT NOT NULL REFERENCES users(user_no),
    PRIMARY KEY (kind, value)
);
CREATE TABLE profiles (
    user_no TEXT PRIMARY KEY REFERENCES users(user_no),
    nickname TEXT,
    avatar TEXT,
    avatar_frame TEXT,
    display_locale TEXT
);
CREATE TABLE spaces (
    space_no TEXT PRIMARY KEY,
    kind TEXT NOT NULL,
    status TEXT NOT NULL,
    invite_code TEXT,
    group_conversation_id TEXT NOT NULL,
    title TEXT,
    theme TEXT,
    owner_user_no TEXT,
    agent_name TEXT,
    agent_avatar TEXT,
    created_at INTEGER NOT NULL
);
CREATE TABLE space_members (
    space_no TEXT NOT NULL REFERENCES spaces(space_no),
    user_no TEXT NOT NULL REFERENCES users(user_no),
    person_no TEXT NOT NULL,
    direct_ai_conversation_id TEXT NOT NULL,
    archived INTEGER NOT NULL DEFAULT 0,
    joined_at INTEGER NOT NULL,
    PRIMARY KEY (space_no, user_no)
);
CREATE TABLE friends (
    user_no TEXT NOT NULL REFERENCES users(user_no),
    friend_user_no TEXT NOT NULL REFERENCES users(user_no),
    created_at INTEGER NOT NULL,
    PRIMARY KEY (user_no, friend_user_no)
);
CREATE TABLE otp_codes (
    id INTEGER PRIMARY KEY,
    purpose TEXT NOT NULL,
    destination TEXT NOT NULL,
    code_hash TEXT NOT NULL,
    expires_at INTEGER NOT NULL,
    attempts INTEGER NOT NULL DEFAULT 0,
    consumed_at INTEGER,
    created_at INTEGER NOT NULL
);
CREATE INDEX otp_codes_destination ON otp_codes (purpose, destination);
CREATE TABLE outbox (
    id INTEGER PRIMARY KEY,
    channel TEXT NOT NULL,
    recipient TEXT NOT NULL,
    code TEXT NOT NULL,
    at INTEGER NOT NULL
);
CREATE TABLE sessions (
    sid TEXT PRIMARY KEY,
    user_no TEXT NOT NULL REFERENCES users(user_no),
    created_at INTEGER NOT NULL,
    revoked_at INTEGER
);
CREATE TABLE refresh_tokens (
    token_hash TEXT PRIMARY KEY,
    sid TEXT NOT NULL REFERENCES sessions(sid),
    user_no TEXT NOT NULL,
    expires_at INTEGER NOT NULL,
    used_at INTEGER,
    created_at INTEGER NOT NULL
);
CREATE TABLE idempotency (
    user_no TEXT NOT NULL,
    key TEXT NOT NULL,
    fingerprint TEXT NOT NULL,
    status INTEGER NOT NULL,
    code INTEGER NOT NULL,
    body TEXT NOT NULL,
    created_at INTEGER NOT NULL,
    PRIMARY KEY (user_no, key)
);
CREATE TABLE launch_settings (
    scope TEXT PRIMARY KEY,
    settings TEXT NOT NULL
);
CREATE TABLE notification_settings (
    user_no TEXT PRIMARY KEY REFERENCES users(user_no),
    settings TEXT NOT NULL
);
CREATE TABLE user_flags (
    user_no TEXT NOT NULL REFERENCES users(user_no),
    name TEXT NOT NULL,
    value TEXT NOT NULL,
    PRIMARY KEY (user_no, name)
);
CREATE TABLE feedback (
    id INTEGER PRIMARY KEY,
    user_no TEXT NOT NULL,
    category TEXT,
    content TEXT,
    created_at INTEGER NOT NULL
);
CREATE TABLE app_review_claims (
    user_no TEXT NOT NULL,
    gift_record_id TEXT NOT NULL,
    app_version TEXT,
    created_at INTEGER NOT NULL,
    PRIMARY KEY (user_no, gift_record_id)
);
CREATE TABLE credential_changes (
    id TEXT PRIMARY KEY,
    user_no TEXT NOT NULL REFERENCES users(user_no),
    kind TEXT NOT NULL,
    mode TEXT NOT NULL,
    status TEXT NOT NULL,
    target TEXT NOT NULL,
    reason TEXT,
    expires_at INTEGER NOT NULL,
    old_verified_until INTEGER,
    new_verified_until INTEGER,
    approved_until INTEGER,
    created_at INTEGER NOT NULL
);
)sql",
};

} // namespace

int schema_version()
{
    return int(k_steps.size());
}

util::result<void> migrate(Database& db)
{
    try
    {
        int version = int(db.query_one("PRAGMA user_version")->at("user_version").get<int64_t>());
        for (; version < schema_version(); ++version)
        {
            Transaction transaction(db);
            if (auto done = db.exec_script(k_steps[size_t(version)]); !done)
                return done.error();
            db.run("PRAGMA user_version = " + std::to_string(version + 1));
            transaction.commit();
        }
    }
    catch (const DatabaseError& error)
    {
        return util::make_error("internal", error.what());
    }
    return util::success();
}

} // namespace lurq::devserver::db
