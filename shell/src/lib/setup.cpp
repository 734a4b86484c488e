#include "lib/setup.hpp"

#include "framework/logging.hpp"

namespace lurq::lib
{

framework::SetupHook make_setup_app(std::filesystem::path log_dir)
{
    return [log_dir = std::move(log_dir)](framework::App& app) -> util::result<void>
    {
        if (auto logging = framework::init_logging(log_dir); !logging)
        {
            return logging.error();
        }
        framework::app_log()->info("{} {} started", app.context().product_name, app.context().version);
        return util::success();
    };
}

} // namespace lurq::lib
