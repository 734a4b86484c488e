#pragma once

namespace lurq::devserver::app
{
class App;
}

namespace lurq::devserver::seed
{

/// Fills an empty database: users with profiles and sign-in identities, islands (two-person and group) with their
/// group and AI conversations, friends and default settings. Under the App's lock, inside a transaction.
void apply(app::App& app);

/// Empties every table (the schema stays). Under the App's lock, inside a transaction.
void clear(app::App& app);

} // namespace lurq::devserver::seed
