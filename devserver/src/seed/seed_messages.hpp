#pragma once

namespace lurq::devserver::app
{
class App;
}

namespace lurq::devserver::seed
{

/// The seed's history: a few hundred messages in "Book club" (enough to page through), short chats in the pair
/// islands, a greeting from the agent in every private AI chat, a quote, reactions and read marks that leave a
/// few messages unread. Under the App's lock, inside a transaction, after the islands exist.
void apply_messages(app::App& app);

} // namespace lurq::devserver::seed
