#pragma once

#include "lib/commands/command_table.hpp"

namespace lurq::lib::commands
{

// The desktop Google sign-in commands over the application's DesktopGoogleAuth. Without that state (tests of
// the table) the sign-in counts as not configured. Codes reach the page bare, without a message.

/// `desktop_google_auth_status`: {"configured": bool}; never rejects.
void google_auth_status(const CommandCall& call, framework::InvokeResolver reply);
/// `desktop_google_login`: the ID token as a string, settled later on the event-loop thread.
void google_login(const CommandCall& call, framework::InvokeResolver reply);
/// `desktop_google_cancel`: null, or "unavailable".
void google_cancel(const CommandCall& call, framework::InvokeResolver reply);

} // namespace lurq::lib::commands
