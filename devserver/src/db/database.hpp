#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "util/result.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace lurq::devserver::db
{

/// Bytes bound as a BLOB (a plain string binds as TEXT).
struct Blob
{
    std::string bytes;
};

/// A value bound to a statement parameter. Values are always bound, never spliced into SQL text.
using Value = std::variant<std::nullptr_t, int64_t, std::string, Blob>;

inline Value value(std::nullptr_t)
{
    return nullptr;
}
inline Value value(int v)
{
    return int64_t(v);
}
inline Value value(int64_t v)
{
    return v;
}
inline Value value(bool v)
{
    return int64_t(v ? 1 : 0);
}
inline Value value(const char* v)
{
    return std::string(v);
}
inline Value value(std::string_view v)
{
    return std::string(v);
}
inline Value value(const std::string& v)
{
    return v;
}
inline Value value(const std::optional<std::string>& v)
{
    return v ? Value(*v) : Value(nullptr);
}
inline Value value(const std::optional<int64_t>& v)
{
    return v ? Value(*v) : Value(nullptr);
}
inline Value value(Blob v)
{
    return v;
}

/// One SQLite connection. Not thread-safe: the owner serialises access (the App's lock).
class Database
{
  public:
    Database() = default;
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    /// Opens (creating) the file, or an in-memory database for ":memory:".
    util::result<void> open(const std::string& path);

    /// Runs several statements without parameters (schema text).
    util::result<void> exec_script(const std::string& sql);

    /// Runs one statement; returns the number of changed rows.
    int64_t run(const std::string& sql, const std::vector<Value>& params = {});

    /// Runs one query; every row as an object keyed by column name (integers as numbers, text as strings).
    std::vector<nlohmann::json> rows(const std::string& sql, const std::vector<Value>& params = {});
    std::optional<nlohmann::json> row(const std::string& sql, const std::vector<Value>& params = {});

    /// The first column of the first row as raw bytes (BLOB or TEXT); nullopt without a row or for NULL.
    std::optional<std::string> bytes(const std::string& sql, const std::vector<Value>& params = {});

    int64_t last_insert_id() const;
    /// True between BEGIN and COMMIT or ROLLBACK.
    bool in_transaction() const;

    template <class... Args>
    int64_t exec(const std::string& sql, Args&&... args)
    {
        return run(sql, {value(std::forward<Args>(args))...});
    }
    template <class... Args>
    std::vector<nlohmann::json> query(const std::string& sql, Args&&... args)
    {
        return rows(sql, {value(std::forward<Args>(args))...});
    }
    template <class... Args>
    std::optional<nlohmann::json> query_one(const std::string& sql, Args&&... args)
    {
        return row(sql, {value(std::forward<Args>(args))...});
    }

  private:
    /// The statement for `sql` with `params` bound, from the cache when it was prepared before: planning a query
    /// costs more than running most of ours. Callers reset it when done (`Statement`).
    sqlite3_stmt* prepare(const std::string& sql, const std::vector<Value>& params);

    sqlite3* m_db = nullptr;
    std::unordered_map<std::string, sqlite3_stmt*> m_statements;
};

/// Thrown only for programming faults (bad SQL); handlers catch it at the router and answer 500.
struct DatabaseError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

/// BEGIN IMMEDIATE/COMMIT around a scope; rolls back when the scope is left without `commit`. The App opens one
/// per request and per scheduled job; opening one inside another throws (handlers open none of their own).
class Transaction
{
  public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

  private:
    Database& m_db;
    bool m_done = false;
};

/// A savepoint inside the current transaction that is always rolled back: what runs in its scope leaves nothing.
class RollbackScope
{
  public:
    explicit RollbackScope(Database& db);
    ~RollbackScope();
    RollbackScope(const RollbackScope&) = delete;
    RollbackScope& operator=(const RollbackScope&) = delete;

  private:
    Database& m_db;
};

} // namespace lurq::devserver::db
