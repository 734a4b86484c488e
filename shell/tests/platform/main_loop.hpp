#pragma once

#include <chrono>

#include <glib.h>

namespace lurq::platform::testing
{

/// Runs the default main context until `done` holds or `limit` has passed; answers `done()`. The limit keeps a
/// broken run from hanging the suite; with a `done` that never holds it turns the loop for `limit`.
template <class F>
bool iterate_until(F done, std::chrono::milliseconds limit = std::chrono::seconds(20))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < deadline)
    {
        g_main_context_iteration(nullptr, FALSE);
        g_usleep(1000);
    }
    return done();
}

} // namespace lurq::platform::testing
