#pragma once

#include "framework/runtime.hpp"
#include "platform/render_path.hpp"

namespace lurq::platform
{

/// GTK 3 and WebKitGTK 4.1 behind the framework's runtime, its views drawing by `render_path` (which
/// prepare_render_path has applied). Create, start and run it on the main thread.
std::unique_ptr<framework::Runtime> make_gtk_runtime(RenderPath render_path);

} // namespace lurq::platform
