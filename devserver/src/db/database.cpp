/*
 * Runs SQL over one SQLite connection and gives rows back as JSON objects keyed by column name. A
 * statement text is compiled once, kept in a cache and bound anew for each run, while a guard
 * resets it when the call ends. Opening and scripts report failure as a result; the parameterised
 * calls throw DatabaseError. `open` must succeed before anything else is run. The connection is
 * opened without SQLite's own mutex, so two threads must not use it at the same time.
 */
#include "db/database.hpp"

#include <sqlite3.h>

namespace lurq::devserver::db
{

namespace
{

// Statements are kept prepared; a program that builds many different texts (IN lists of every length) starts over.
constexpr size_t k_max_cached_statements = 512;

/// Puts a cached statement back for its next use, whatever way the scope is left.
class Reset
{
  public:
    explicit Reset(sqlite3_stmt* statement) : m_statement(statement) {}
    ~Reset()
    {
        // Reset lets the statement run again but keeps its bound values; clearing them stops an
        // old value from standing in for a parameter left out next time.
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
    }
    Reset(const Reset&) = delete;
    Reset& operator=(const Reset&) = delete;

  private:
    // Borrowed from the cache, which finalizes it.
    sqlite3_stmt* m_statement;
};

} // namespace

// Statements are finalized before the close, since SQLite keeps a connection alive while any
// remain.
Database::~Database()
{
    for (auto& [_, statement] : m_statements)
        sqlite3_finalize(statement);
    if (m_db)
        sqlite3_close_v2(m_db);
}

util::result<void> Database::open(const std::string& path)
{
    // SQLite normally hands out a handle even when opening fails; it stays in `m_db` and the
    // destructor closes it.
    if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK)
        return util::make_error("internal", "cannot open database " + path);
    // A statement that meets another connection's lock retries for up to 2000 ms before it fails
    // as busy.
    sqlite3_busy_timeout(m_db, 2000);
    // Foreign key checks are a setting of the connection, not of the file, so they are switched on
    // at each open.
    return exec_script("PRAGMA foreign_keys = ON; PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;");
}

// Runs a text of several statements, without parameters or the cache. An error part way leaves the
// earlier statements in effect unless a transaction is open around them.
util::result<void> Database::exec_script(const std::string& sql)
{
    char* message = nullptr;
    if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK)
    {
        // The message belongs to SQLite, so it is copied before being freed.
        std::string text = message ? message : "sqlite error";
        sqlite3_free(message);
        return util::make_error("internal", text);
    }
    return util::success();
}

// Returns a statement ready to step, still owned by the cache. Callers put a Reset on it at once
// and must not keep the pointer, as a later call may empty the cache.
sqlite3_stmt* Database::prepare(const std::string& sql, const std::vector<Value>& params)
{
    sqlite3_stmt* statement = nullptr;
    if (auto cached = m_statements.find(sql); cached != m_statements.end())
        statement = cached->second;
    else
    {
        if (sqlite3_prepare_v3(m_db, sql.c_str(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &statement, nullptr) !=
            SQLITE_OK)
            throw DatabaseError(std::string(sqlite3_errmsg(m_db)) + " in: " + sql);
        // When 512 texts are held, a new one finalizes them all and the cache starts again with
        // that one. This needs every other statement to be idle, which holds because the callers
        // here finish stepping before they return. Compiling comes first, so a faulty text leaves
        // the cache as it was.
        if (m_statements.size() >= k_max_cached_statements)
        {
            for (auto& [_, old] : m_statements)
                sqlite3_finalize(old);
            m_statements.clear();
        }
        m_statements.emplace(sql, statement);
    }
    for (size_t i = 0; i < params.size(); ++i)
    {
        // SQLite counts parameters from 1, so params[0] goes to the first question mark.
        const int index = int(i + 1);
        if (std::holds_alternative<std::nullptr_t>(params[i]))
            sqlite3_bind_null(statement, index);
        else if (auto* number = std::get_if<int64_t>(&params[i]))
            sqlite3_bind_int64(statement, index, *number);
        else if (auto* blob = std::get_if<Blob>(&params[i]))
            sqlite3_bind_blob64(statement, index, blob->bytes.data(), blob->bytes.size(), SQLITE_TRANSIENT);
        else
        {
            // The length is passed, so the text needs no end mark, and SQLITE_TRANSIENT makes
            // SQLite copy it, so `params` may go away before the statement is stepped.
            const auto& text = std::get<std::string>(params[i]);
            sqlite3_bind_text(statement, index, text.data(), int(text.size()), SQLITE_TRANSIENT);
        }
    }
    return statement;
}

int64_t Database::run(const std::string& sql, const std::vector<Value>& params)
{
    sqlite3_stmt* statement = prepare(sql, params);
    Reset reset(statement);
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
    {
    }
    if (rc != SQLITE_DONE)
        throw DatabaseError(std::string(sqlite3_errmsg(m_db)) + " in: " + sql);
    // Counts the latest INSERT, UPDATE or DELETE on the connection; after a BEGIN or SELECT the
    // number is left over from before.
    return sqlite3_changes(m_db);
}

// Reads the whole result into memory, so no statement is still open when the caller uses the rows.
std::vector<nlohmann::json> Database::rows(const std::string& sql, const std::vector<Value>& params)
{
    sqlite3_stmt* statement = prepare(sql, params);
    Reset reset(statement);
    std::vector<nlohmann::json> out;
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
    {
        nlohmann::json row = nlohmann::json::object();
        const int columns = sqlite3_column_count(statement);
        for (int c = 0; c < columns; ++c)
        {
            const char* name = sqlite3_column_name(statement, c);
            switch (sqlite3_column_type(statement, c))
            {
            case SQLITE_INTEGER:
                // Columns are stored by name, so two with the same name in a join leave only the
                // later one; give them aliases.
                row[name] = sqlite3_column_int64(statement, c);
                break;
            case SQLITE_FLOAT:
                row[name] = sqlite3_column_double(statement, c);
                break;
            case SQLITE_NULL:
            case SQLITE_BLOB: // bytes are read with bytes(), never as JSON text
                row[name] = nullptr;
                break;
            default:
                row[name] = std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, c)),
                                        size_t(sqlite3_column_bytes(statement, c)));
            }
        }
        out.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE)
        throw DatabaseError(std::string(sqlite3_errmsg(m_db)) + " in: " + sql);
    return out;
}

// Fetches all rows and keeps the first, so a query that can match many should carry its own LIMIT
// 1.
std::optional<nlohmann::json> Database::row(const std::string& sql, const std::vector<Value>& params)
{
    auto all = rows(sql, params);
    if (all.empty())
        return std::nullopt;
    return std::move(all.front());
}

// Reads only the first column of the first row. No row and a NULL value both give nullopt.
std::optional<std::string> Database::bytes(const std::string& sql, const std::vector<Value>& params)
{
    sqlite3_stmt* statement = prepare(sql, params);
    Reset reset(statement);
    std::optional<std::string> out;
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW && sqlite3_column_type(statement, 0) != SQLITE_NULL)
    {
        const void* data = sqlite3_column_blob(statement, 0);
        out = std::string(static_cast<const char*>(data), size_t(sqlite3_column_bytes(statement, 0)));
    }
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        throw DatabaseError(std::string(sqlite3_errmsg(m_db)) + " in: " + sql);
    return out;
}

int64_t Database::last_insert_id() const
{
    return sqlite3_last_insert_rowid(m_db);
}

// SQLite leaves autocommit mode inside a savepoint too, so this is also true within a
// RollbackScope, and a Transaction cannot be started there.
bool Database::in_transaction() const
{
    return m_db && sqlite3_get_autocommit(m_db) == 0;
}

Transaction::Transaction(Database& db) : m_db(db)
{
    if (m_db.in_transaction())
        throw DatabaseError("a transaction is already open");
    // IMMEDIATE takes the write lock now, so a busy database shows at the start and not halfway
    // through the work.
    m_db.run("BEGIN IMMEDIATE");
}

Transaction::~Transaction()
{
    if (!m_done)
    {
        // Destructors also run while an exception is on its way; a second one escaping here would
        // end the program.
        try
        {
            m_db.run("ROLLBACK");
        }
        catch (...)
        {
        }
    }
}

void Transaction::commit()
{
    m_db.run("COMMIT");
    // Set only after COMMIT went through; if that throws, the destructor still rolls back.
    m_done = true;
}

RollbackScope::RollbackScope(Database& db) : m_db(db)
{
    // Scopes may nest under the same name, since SQLite takes the most recent savepoint that
    // matches.
    m_db.run("SAVEPOINT rollback_scope");
}

RollbackScope::~RollbackScope()
{
    try
    {
        // ROLLBACK TO undoes the changes but leaves the savepoint open, so RELEASE must follow.
        // The other way round the changes would be kept.
        m_db.run("ROLLBACK TO rollback_scope");
        m_db.run("RELEASE rollback_scope");
    }
    catch (...)
    {
    }
}

} // namespace lurq::devserver::db
