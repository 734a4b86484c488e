#include <filesystem>
#include <string>
#include <vector>

#include "framework/embedded_assets.hpp"
#include "lib/run.hpp"
#include "platform/gtk_runtime.hpp"

int main(int argc, char** argv)
{
    std::error_code error;
    lurq::lib::RunInputs inputs;
    inputs.args.assign(argv + 1, argv + argc);
    inputs.cwd = std::filesystem::current_path(error);
    inputs.assets = &lurq::framework::embedded_asset_table();
    auto runtime = lurq::platform::make_gtk_runtime();
    inputs.runtime = runtime.get();
    return lurq::lib::run(std::move(inputs));
}
