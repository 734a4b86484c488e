#pragma once

#include <map>

#include "framework/timers.hpp"

typedef struct _GSource GSource;

namespace lurq::platform
{

/// Main-loop timers on GLib's default main context. Ids are our own and never reused, so cancelling a timer
/// that has ended is always harmless. Timers still running when this object goes are stopped. Main thread only.
class GlibTimers final : public framework::MainLoopTimers
{
  public:
    GlibTimers() = default;
    ~GlibTimers() override;
    GlibTimers(const GlibTimers&) = delete;
    GlibTimers& operator=(const GlibTimers&) = delete;

    util::result<TimerId> start(std::chrono::milliseconds interval, Tick tick) override;
    void cancel(TimerId id) override;

  private:
    struct Entry;
    static int run_tick(void* data);
    static void ended(void* data);

    std::map<TimerId, GSource*> m_live;
    TimerId m_next = 1;
};

} // namespace lurq::platform
