// Build-time packer: turns the web build into the executable's asset table (descriptor source, assembler
// stub and blob). Usage: asset_pack --input DIR --output DIR [--max-quality 1..11]
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "asset_codegen.hpp"
#include "asset_pack_lib.hpp"
#include "web_build.hpp"

namespace
{
// Returns 1 so that a caller can print and leave main in one statement.
int fail(const std::string& message)
{
    std::fprintf(stderr, "asset_pack: %s\n", message.c_str());
    return 1;
}
} // namespace

int main(int argc, char** argv)
{
    std::filesystem::path input;
    std::filesystem::path output;
    lurq::tools::PackOptions options;
    for (int i = 1; i < argc; ++i)
    {
        const std::string_view arg = argv[i];
        // Options come in pairs, and the value is checked before the name, so a lone unknown last
        // argument is reported as missing a value.
        if (i + 1 >= argc)
        {
            return fail("missing value after " + std::string(arg));
        }
        const std::string_view value = argv[++i];
        if (arg == "--input")
        {
            input = value;
        }
        else if (arg == "--output")
        {
            output = value;
        }
        else if (arg == "--max-quality")
        {
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), options.max_quality);
            // from_chars stops at the first non-digit, so the end check is what refuses 9x; 12
            // parses fully and fails the range.
            if (ec != std::errc() || end != value.data() + value.size() || options.max_quality < 0 ||
                options.max_quality > 11)
            {
                return fail("--max-quality takes 0 to 11");
            }
        }
        else
        {
            return fail("unknown argument " + std::string(arg));
        }
    }
    // Also catches an option given with an empty value.
    if (input.empty() || output.empty())
    {
        return fail("usage: asset_pack --input DIR --output DIR [--max-quality 0..11]");
    }

    // Reading and packing both finish before write_generated is called, so a failure in either
    // ends the run with no output written.
    auto files = lurq::tools::read_web_build(input);
    if (!files)
    {
        return fail(files.error().message);
    }
    auto packed = lurq::tools::pack_assets(files.value(), options);
    if (!packed)
    {
        return fail(packed.error().message);
    }
    if (auto written = lurq::tools::write_generated(packed.value(), output); !written)
    {
        return fail(written.error().message);
    }
    // The count is of input files, the size that of the blob after packing.
    std::printf("asset_pack: %zu files, %zu bytes packed\n", files->size(), packed->blob.size());
    return 0;
}
