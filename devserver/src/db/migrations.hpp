#pragma once

#include "db/database.hpp"

namespace lurq::devserver::db
{

/// Brings the schema up to the newest version; each step runs once, in order, in its own transaction, and the
/// reached version is kept in PRAGMA user_version.
util::result<void> migrate(Database& db);

/// The schema version `migrate` reaches.
int schema_version();

} // namespace lurq::devserver::db
