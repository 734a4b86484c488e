#pragma once

#include "db/database.hpp"

namespace lurq::devserver::db
{

/// The schema version `migrate` reaches.
int schema_version();

/// Brings the schema up to `target` (the newest version by default); each step runs once, in order, in its own
/// transaction, and the reached version is kept in PRAGMA user_version. Data folders of older versions are
/// carried forward by the steps themselves (step 2 gives existing islands their conversations).
util::result<void> migrate(Database& db, int target = schema_version());

} // namespace lurq::devserver::db
