#pragma once

#include <filesystem>

namespace lurq::platform
{

/// How the web views draw. With a graphics device WebKit composites through GL. Without one, GL would be a
/// software rasterizer on the processor: loading and starting it costs every start more than a tenth of a second,
/// and it draws no faster than WebKit's own drawing without GL.
enum class RenderPath
{
    Accelerated,
    Software,
};

/// Software when `dev_root` shows no graphics device: no DRI card or render node in its "dri" folder and no
/// NVIDIA device node.
RenderPath detect_render_path(const std::filesystem::path& dev_root = "/dev");

/// Makes WebKit take `path`; call before any other thread starts and before the first web context. For Software it
/// turns WebKit's DMA-BUF renderer off (which would start GL at once) unless the environment already chose.
void prepare_render_path(RenderPath path);

} // namespace lurq::platform
