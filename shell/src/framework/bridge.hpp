#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "framework/invoke.hpp"
#include "framework/permissions.hpp"
#include "util/result.hpp"

namespace lurq::framework
{

/// Values the bridge supplies to a facility operation; the page never sends them.
struct CallContext
{
    /// Label of the window whose page made the call ("main", "tray-preview").
    std::string window_label;
};

/// A facility operation; runs after the permission check passed. `reply` settles the call exactly once.
using OperationHandler =
    std::function<void(const nlohmann::json& args, const CallContext& context, InvokeResolver reply)>;

/// Where application commands go: the command table set on the builder.
using AppCommandSink = std::function<void(Invocation call, InvokeResolver reply)>;

/// Turns a page's call text into one handler run and one reply.
///
/// Order: parse; invoke key; a name with ":" is a facility operation (registered? then the permission table),
/// any other name goes to the application command table, which rejects unknown names itself. Errors reach the
/// page as "code: message" ("invalid_message", "permission_denied", "command_not_found", "invalid_argument");
/// a handler's own bare codes ("busy") pass through unchanged.
///
/// Thread rules: register before the first page loads; handle_message runs on the event-loop thread, so
/// synchronous handlers run one at a time in arrival order.
class Bridge
{
  public:
    Bridge();

    /// The random key the bridge script carries; a call without it (a frame that never got the script) is refused.
    const std::string& invoke_key() const { return m_invoke_key; }

    void set_permissions(PermissionTables permissions) { m_permissions = std::move(permissions); }
    const PermissionTables& permissions() const { return m_permissions; }

    void set_app_command_sink(AppCommandSink sink) { m_app_commands = std::move(sink); }

    /// Registers a facility operation ("opener:open_url"); a second registration replaces the first.
    void add_operation(std::string name, OperationHandler handler);

    /// Handles one message from the page of window `window_label`; `reply` runs exactly once.
    void handle_message(std::string_view text, std::string_view window_label, InvokeResolver reply) const;

  private:
    PermissionTables m_permissions;
    std::string m_invoke_key;
    AppCommandSink m_app_commands;
    std::map<std::string, OperationHandler, std::less<>> m_operations;
};

} // namespace lurq::framework
