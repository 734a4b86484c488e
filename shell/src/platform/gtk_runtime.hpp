#pragma once

#include "framework/runtime.hpp"

namespace lurq::platform
{

/// GTK 3 and WebKitGTK 4.1 behind the framework's runtime. Create, start and run it on the main thread.
std::unique_ptr<framework::Runtime> make_gtk_runtime();

} // namespace lurq::platform
