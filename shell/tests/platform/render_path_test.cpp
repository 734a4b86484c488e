/*
 * Checks the choice between software and accelerated rendering, and what that choice does to
 * WebKit's environment. The first test lays out fake device folders from plain files, so detection
 * has to work from names alone, without a working device. The second changes a process-wide
 * variable, and its steps build on each other in order.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <glib.h>

#include "fakes/temp_dir.hpp"
#include "platform/render_path.hpp"

namespace lurq::platform
{
namespace
{

namespace fs = std::filesystem;

TEST(RenderPath, TakesGlOnlyWhenTheMachineShowsAGraphicsDevice)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> entries; // files under the device root; "dri/" ones inside its DRI folder
        RenderPath expected;
    };
    const std::vector<Case> cases = {
        {"no device folder entries at all", {}, RenderPath::Software},
        {"an empty DRI folder", {"dri/"}, RenderPath::Software},
        {"a DRI folder with only its by-path links", {"dri/by-path/pci-0000:00:02.0-render"}, RenderPath::Software},
        {"a render node", {"dri/renderD128"}, RenderPath::Accelerated},
        {"a card node only", {"dri/card0"}, RenderPath::Accelerated},
        {"the NVIDIA driver's own nodes", {"nvidia0", "nvidiactl"}, RenderPath::Accelerated},
        {"unrelated devices", {"null", "tty0", "snd/controlC0"}, RenderPath::Software},
    };
    for (const Case& c : cases)
    {
        const fs::path root = make_temp_dir("lurq-dev");
        for (const std::string& entry : c.entries)
        {
            const fs::path path = root / entry;
            // A trailing slash asks for an empty folder; other entries become files, with their
            // parent folders made first.
            if (entry.ends_with('/'))
            {
                fs::create_directories(path);
                continue;
            }
            fs::create_directories(path.parent_path());
            std::ofstream(path).put('\n');
        }
        EXPECT_EQ(detect_render_path(root), c.expected) << c.name;
        fs::remove_all(root);
    }
    // A device root that does not exist must give an answer too, not an exception.
    EXPECT_EQ(detect_render_path("/nonexistent/lurq-dev"), RenderPath::Software);
}

TEST(RenderPath, SoftwareTurnsWebKitsDmaBufRendererOffUnlessTheEnvironmentChose)
{
    constexpr const char* variable = "WEBKIT_DISABLE_DMABUF_RENDERER";
    g_unsetenv(variable);
    prepare_render_path(RenderPath::Accelerated);
    EXPECT_EQ(g_getenv(variable), nullptr);
    prepare_render_path(RenderPath::Software);
    EXPECT_STREQ(g_getenv(variable), "1");
    // The call above left "1" behind, so overwriting (TRUE) is needed to put the user's "0" in
    // place; the next call must leave it alone.
    g_setenv(variable, "0", TRUE);
    prepare_render_path(RenderPath::Software);
    EXPECT_STREQ(g_getenv(variable), "0");
    // Unset again, so tests that run later in this process do not inherit the value.
    g_unsetenv(variable);
}

} // namespace
} // namespace lurq::platform
