#pragma once

namespace lurq::devserver::app
{
class App;
}

namespace lurq::devserver::seed
{

/// What the seed users show of themselves: public numbers, names they chose, profile cards (Mira's and Theo's
/// filled in, Noa's empty, none for the others), and shell balances. Under the App's lock, after the users exist.
void apply_profiles(app::App& app);

} // namespace lurq::devserver::seed
