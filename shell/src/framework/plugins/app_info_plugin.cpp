/*
 * Registers a bridge operation for each of three application facts during initialization, each
 * answering with the value the context held at that moment.
 */
#include "framework/plugins/app_info_plugin.hpp"

#include "framework/app.hpp"

namespace lurq::framework::plugins
{

util::result<void> AppInfoPlugin::initialize(App& app)
{
    const AppContext& context = app.context();
    const std::pair<const char*, std::string> facts[] = {
        {"app:version", context.version},
        {"app:name", context.product_name},
        {"app:identifier", context.identifier},
    };
    for (const auto& [operation, value] : facts)
    {
        // The value is captured by copy because the handler runs after this local array is gone.
        m_bridge->add_operation(operation, [value](const nlohmann::json&, const CallContext&, InvokeResolver reply)
                                { reply(nlohmann::json(value)); });
    }
    return util::success();
}

} // namespace lurq::framework::plugins
