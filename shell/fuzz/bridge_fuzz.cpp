// Feeds arbitrary page messages through the bridge's parsing, the application commands' argument checks, the
// permission check and the reply encoding; any crash, sanitizer report or escaping exception is a finding.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "framework/bridge_message.hpp"
#include "framework/events.hpp"
#include "framework/permissions.hpp"
#include "lib/commands/command_table.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace lurq;
    static const framework::PermissionTables permissions = framework::default_permission_tables();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto request = framework::parse_bridge_message(text);
    if (!request)
    {
        (void)framework::encode_bridge_reply(request.error());
        return 0;
    }
    (void)framework::is_valid_event_name(request->command);
    (void)framework::encode_event_payload(request->args);
    for (const char* window : {"main", "tray-preview", ""})
    {
        (void)framework::check_permission(permissions, window, request->command, request->args);
        if (auto handler = lib::commands::find_app_command(request->command))
        {
            const std::string label = window;
            handler(lib::commands::CommandCall{nullptr, request->args, label},
                    [](util::result<nlohmann::json> outcome) { (void)framework::encode_bridge_reply(outcome); });
        }
    }
    return 0;
}
