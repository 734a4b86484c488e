#include "db/migrations.hpp"

#include <algorithm>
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
    R"sql(
CREATE TABLE conversations (
    conversation_id TEXT PRIMARY KEY,
    type TEXT NOT NULL,
    space_no TEXT REFERENCES spaces(space_no),
    owner_user_no TEXT,
    title TEXT,
    last_seq INTEGER NOT NULL DEFAULT 0,
    created_at INTEGER NOT NULL
);
CREATE INDEX conversations_space ON conversations (space_no);
CREATE TABLE participants (
    participant_id TEXT PRIMARY KEY,
    conversation_id TEXT NOT NULL REFERENCES conversations(conversation_id),
    participant_type TEXT NOT NULL,
    user_no TEXT REFERENCES users(user_no),
    role TEXT,
    display_name TEXT,
    joined_at INTEGER NOT NULL,
    left_at INTEGER,
    read_seq INTEGER NOT NULL DEFAULT 0,
    cleared_before_seq INTEGER NOT NULL DEFAULT 0,
    hidden INTEGER NOT NULL DEFAULT 0,
    notify_level TEXT NOT NULL DEFAULT 'ALL',
    notify_mute_until TEXT,
    notify_version INTEGER NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX participants_user ON participants (conversation_id, user_no) WHERE user_no IS NOT NULL;
CREATE INDEX participants_by_user ON participants (user_no);
CREATE TABLE endpoints (
    endpoint_id TEXT PRIMARY KEY,
    user_no TEXT NOT NULL REFERENCES users(user_no),
    install_id TEXT NOT NULL,
    client_type TEXT NOT NULL,
    device_fingerprint TEXT,
    created_at INTEGER NOT NULL,
    updated_at INTEGER NOT NULL,
    UNIQUE (user_no, install_id)
);
CREATE TABLE messages (
    id INTEGER PRIMARY KEY,
    conversation_id TEXT NOT NULL REFERENCES conversations(conversation_id),
    seq INTEGER NOT NULL,
    client_message_id TEXT,
    sender_participant_id TEXT NOT NULL,
    sender_user_no TEXT,
    sender_endpoint_id TEXT,
    message_type TEXT NOT NULL,
    payload_schema TEXT,
    payload TEXT,
    ext TEXT,
    preview TEXT,
    status TEXT NOT NULL DEFAULT 'NORMAL',
    version INTEGER NOT NULL DEFAULT 1,
    reaction_version INTEGER NOT NULL DEFAULT 0,
    received_at INTEGER NOT NULL,
    edited_at INTEGER,
    recalled_at INTEGER,
    quoted_message_id INTEGER,
    UNIQUE (conversation_id, seq)
);
CREATE UNIQUE INDEX messages_client_id ON messages (conversation_id, sender_user_no, client_message_id)
    WHERE client_message_id IS NOT NULL AND sender_user_no IS NOT NULL;
CREATE TABLE deleted_for_me (
    user_no TEXT NOT NULL,
    message_id INTEGER NOT NULL REFERENCES messages(id),
    PRIMARY KEY (user_no, message_id)
) WITHOUT ROWID;
CREATE TABLE reactions (
    message_id INTEGER NOT NULL REFERENCES messages(id),
    reaction_type_id TEXT NOT NULL,
    participant_id TEXT NOT NULL,
    created_at INTEGER NOT NULL,
    PRIMARY KEY (message_id, reaction_type_id, participant_id)
) WITHOUT ROWID;
CREATE TABLE im_settings (
    name TEXT PRIMARY KEY,
    value TEXT NOT NULL
);
CREATE TABLE objects (
    object_key TEXT PRIMARY KEY,
    content_type TEXT,
    bytes BLOB NOT NULL,
    authorization_seen INTEGER NOT NULL,
    created_at INTEGER NOT NULL
);
CREATE TABLE upload_attempts (
    id INTEGER PRIMARY KEY,
    object_key TEXT,
    status INTEGER NOT NULL,
    reason TEXT,
    authorization_seen INTEGER NOT NULL,
    at INTEGER NOT NULL
);
ALTER TABLE spaces ADD COLUMN remote INTEGER NOT NULL DEFAULT 0;
ALTER TABLE spaces ADD COLUMN reachable INTEGER NOT NULL DEFAULT 1;
ALTER TABLE spaces ADD COLUMN capabilities TEXT;
ALTER TABLE spaces ADD COLUMN capabilities_version INTEGER;
ALTER TABLE spaces ADD COLUMN consent_required INTEGER NOT NULL DEFAULT 0;
ALTER TABLE spaces ADD COLUMN agent_mode TEXT NOT NULL DEFAULT 'reply';
ALTER TABLE spaces ADD COLUMN agent_delay_ms INTEGER NOT NULL DEFAULT 1500;

-- Data folders made before conversations existed: every island gets its group conversation (its members, the
-- agent and the system voice) and every member the private chat with the island's agent.
INSERT INTO conversations (conversation_id, type, space_no, title, created_at)
    SELECT group_conversation_id, 'GROUP', space_no, title, created_at FROM spaces;
INSERT INTO participants (participant_id, conversation_id, participant_type, display_name, joined_at)
    SELECT group_conversation_id || ':ai', group_conversation_id, 'AI_AGENT', COALESCE(agent_name, 'Octo'), created_at
    FROM spaces;
INSERT INTO participants (participant_id, conversation_id, participant_type, display_name, joined_at)
    SELECT group_conversation_id || ':system', group_conversation_id, 'SYSTEM', 'System', created_at FROM spaces;
INSERT INTO participants (participant_id, conversation_id, participant_type, user_no, role, joined_at)
    SELECT s.group_conversation_id || ':' || m.user_no, s.group_conversation_id, 'USER', m.user_no,
           CASE WHEN m.user_no = s.owner_user_no THEN 'OWNER' ELSE 'MEMBER' END, m.joined_at
    FROM space_members m JOIN spaces s ON s.space_no = m.space_no;
INSERT INTO conversations (conversation_id, type, space_no, owner_user_no, title, created_at)
    SELECT m.direct_ai_conversation_id, 'DIRECT_AI', m.space_no, m.user_no, s.agent_name, m.joined_at
    FROM space_members m JOIN spaces s ON s.space_no = m.space_no;
INSERT INTO participants (participant_id, conversation_id, participant_type, user_no, role, joined_at)
    SELECT direct_ai_conversation_id || ':' || user_no, direct_ai_conversation_id, 'USER', user_no, 'OWNER', joined_at
    FROM space_members;
INSERT INTO participants (participant_id, conversation_id, participant_type, display_name, joined_at)
    SELECT m.direct_ai_conversation_id || ':ai', m.direct_ai_conversation_id, 'AI_AGENT',
           COALESCE(s.agent_name, 'Octo'), m.joined_at
    FROM space_members m JOIN spaces s ON s.space_no = m.space_no;
)sql",
    R"sql(
ALTER TABLE profiles ADD COLUMN lurq_no TEXT;
ALTER TABLE profiles ADD COLUMN nickname_confirmed INTEGER NOT NULL DEFAULT 0;
CREATE UNIQUE INDEX profiles_lurq_no ON profiles (lurq_no) WHERE lurq_no IS NOT NULL;
CREATE TABLE profile_cards (
    user_no TEXT PRIMARY KEY REFERENCES users(user_no),
    card TEXT NOT NULL
);
CREATE TABLE wallets (
    user_no TEXT PRIMARY KEY REFERENCES users(user_no),
    balance INTEGER NOT NULL,
    debt_outstanding INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE friend_requests (
    id INTEGER PRIMARY KEY,
    from_user_no TEXT NOT NULL REFERENCES users(user_no),
    to_user_no TEXT NOT NULL REFERENCES users(user_no),
    channel TEXT NOT NULL,
    status TEXT NOT NULL,
    created_at INTEGER NOT NULL,
    expires_at INTEGER NOT NULL
);
CREATE INDEX friend_requests_pair ON friend_requests (from_user_no, to_user_no);
CREATE TABLE blocks (
    user_no TEXT NOT NULL REFERENCES users(user_no),
    blocked_user_no TEXT NOT NULL REFERENCES users(user_no),
    created_at INTEGER NOT NULL,
    PRIMARY KEY (user_no, blocked_user_no)
);
CREATE TABLE reports (
    id INTEGER PRIMARY KEY,
    reporter_user_no TEXT NOT NULL REFERENCES users(user_no),
    target_type TEXT NOT NULL,
    target_user_no TEXT NOT NULL REFERENCES users(user_no),
    reason TEXT NOT NULL,
    created_at INTEGER NOT NULL
);
)sql",
    R"sql(
CREATE TABLE island_profiles (
    space_no TEXT NOT NULL REFERENCES spaces(space_no),
    user_no TEXT NOT NULL REFERENCES users(user_no),
    nickname TEXT,
    avatar TEXT,
    PRIMARY KEY (space_no, user_no)
);
)sql",
    R"sql(
CREATE TABLE card_states (
    message_id INTEGER PRIMARY KEY REFERENCES messages(id),
    fixture TEXT NOT NULL,
    state TEXT NOT NULL,
    valid_until INTEGER
);
CREATE TABLE card_ops (
    message_id INTEGER NOT NULL,
    op_id TEXT NOT NULL,
    answer TEXT NOT NULL,
    PRIMARY KEY (message_id, op_id)
);
CREATE TABLE card_switches (
    conversation_id TEXT PRIMARY KEY,
    disabled INTEGER NOT NULL DEFAULT 0,
    read_only INTEGER NOT NULL DEFAULT 0
);
)sql",
    R"sql(
ALTER TABLE spaces ADD COLUMN reply_intensity TEXT NOT NULL DEFAULT 'MODERATE';
ALTER TABLE spaces ADD COLUMN agent_persona TEXT;
)sql",
    R"sql(
ALTER TABLE participants ADD COLUMN notify_locked INTEGER NOT NULL DEFAULT 0;
)sql",
    R"sql(
-- islands made before the octopus's reply mode was chosen keep the server's automatic mode
ALTER TABLE spaces ADD COLUMN agent_reply_mode TEXT NOT NULL DEFAULT 'AUTO';
)sql",
    R"sql(
-- collaboration groups made through the wizard: waiting for their first friend, then bound to their island
CREATE TABLE collab_groups (
    group_no TEXT PRIMARY KEY,
    owner_user_no TEXT NOT NULL REFERENCES users(user_no),
    request_key TEXT,
    state TEXT NOT NULL,
    title TEXT NOT NULL,
    theme TEXT NOT NULL DEFAULT '',
    plan TEXT,
    space_no TEXT REFERENCES spaces(space_no),
    revision INTEGER NOT NULL DEFAULT 1,
    membership_generation INTEGER NOT NULL DEFAULT 1,
    member_limit INTEGER NOT NULL DEFAULT 4,
    invite_token TEXT UNIQUE,
    invite_expires_at INTEGER,
    created_at INTEGER NOT NULL,
    UNIQUE (owner_user_no, request_key)
);
CREATE TABLE collab_group_members (
    group_no TEXT NOT NULL REFERENCES collab_groups(group_no),
    user_no TEXT NOT NULL REFERENCES users(user_no),
    joined_at INTEGER NOT NULL,
    PRIMARY KEY (group_no, user_no)
);
CREATE TABLE collab_proposals (
    proposal_id TEXT PRIMARY KEY,
    user_no TEXT NOT NULL REFERENCES users(user_no),
    body TEXT NOT NULL
);
)sql",
};

} // namespace

// The list length is the version, so adding a step raises it with no second constant to maintain.
// With the nine entries above it is 9, reached once k_steps[8] has run. As a default argument of
// `migrate` it is evaluated at each call that leaves out the target.
int schema_version()
{
    // size() is unsigned; the cast gives the int that std::min in `migrate` needs, since both of
    // its arguments must have the same type.
    return int(k_steps.size());
}

// The database must be open, with no transaction running on it when a step is due, because each
// step opens its own and they do not nest. A database at 3 with target 5 runs k_steps[3] and
// k_steps[4], which add island_profiles and the card tables, and ends at 5. A target below the
// newest version stops early, which gives a database of that older version. There is no way down:
// a database already at or past the target is left as it is and counts as success.
util::result<void> migrate(Database& db, int target)
{
    try
    {
        int version = int(db.query_one("PRAGMA user_version")->at("user_version").get<int64_t>());
        // `version` counts the finished steps, which also makes it the index of the next one.
        // std::min keeps that index inside the list: a target of 20 still stops at 9, after index
        // 8. A database that already holds 12 fails the condition at once and is not touched. The
        // increment comes after the commit at the end of the body, so the count moves on only when
        // the step is stored.
        for (; version < std::min(target, schema_version()); ++version)
        {
            // One transaction per step rather than one for the whole run: if the sixth step fails,
            // the first five stay and the next call resumes at k_steps[5]. It is declared inside
            // the loop so that it ends before the next pass begins another. SQLite rolls back
            // CREATE and ALTER like any other statement. Step 2 depends on this, as it creates the
            // conversation tables and also fills them from existing islands: an island with
            // conversation c1 and member u1 gains the participants c1:ai, c1:system and c1:u1.
            Transaction transaction(db);
            // Returning here destroys the uncommitted transaction, which undoes the statements of
            // the script that had already succeeded. Without that a retry would fail, because the
            // steps use plain CREATE TABLE and ADD COLUMN, which cannot run twice. A step that
            // adds a NOT NULL column has to give it a non-null DEFAULT, or SQLite refuses it;
            // existing rows then read that default, as spaces from before step 8 get
            // agent_reply_mode 'AUTO'.
            if (auto done = db.exec_script(k_steps[size_t(version)]); !done)
                return done.error();
            db.run("PRAGMA user_version = " + std::to_string(version + 1));
            transaction.commit();
        }
    }
    catch (const DatabaseError& error)
    {
        // Unwinding has already rolled back the failing step when this runs, while earlier steps
        // stay committed, so a later call starts again at the one that failed. Exceptions of other
        // types are not caught and reach the caller.
        return util::make_error("internal", error.what());
    }
    // Also reached when the loop had nothing to do, so calling `migrate` on an up-to-date database
    // only reads its version.
    return util::success();
}

} // namespace lurq::devserver::db
