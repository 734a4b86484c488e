/*
 * Runs repeating callbacks as GLib timeout sources. start() gives GLib a heap-allocated Entry and
 * keeps the source in m_live under its id, and run_tick() calls the callback. A tick that returns
 * false, a tick that throws and cancel() all finish in ended(), the source's destroy notify, which
 * erases the map element and frees the Entry.
 */
#include "platform/glib_timers.hpp"

#include <algorithm>

#include <glib.h>

#include "framework/logging.hpp"

namespace lurq::platform
{

struct GlibTimers::Entry
{
    GlibTimers* owner;
    TimerId id;
    Tick tick;
};

GlibTimers::~GlibTimers()
{
    while (!m_live.empty())
    {
        cancel(m_live.begin()->first);
    }
}

int GlibTimers::run_tick(void* data)
{
    auto* entry = static_cast<Entry*>(data);
    try
    {
        return entry->tick() ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
    }
    catch (const std::exception& failure)
    {
        framework::app_log()->error("timer tick failed: {}", failure.what());
        return G_SOURCE_REMOVE;
    }
}

void GlibTimers::ended(void* data)
{
    auto* entry = static_cast<Entry*>(data);
    auto found = entry->owner->m_live.find(entry->id);
    if (found != entry->owner->m_live.end())
    {
        g_source_unref(found->second);
        entry->owner->m_live.erase(found);
    }
    delete entry;
}

util::result<GlibTimers::TimerId> GlibTimers::start(std::chrono::milliseconds interval, Tick tick)
{
    // Clamping keeps the cast to guint from wrapping: -5 ms becomes 0, and anything above
    // G_MAXUINT becomes G_MAXUINT.
    const auto ms = static_cast<guint>(std::clamp<std::chrono::milliseconds::rep>(interval.count(), 0, G_MAXUINT));
    GSource* source = g_timeout_source_new(ms);
    const TimerId id = m_next++;
    g_source_set_callback(source, reinterpret_cast<GSourceFunc>(&GlibTimers::run_tick),
                          new Entry{this, id, std::move(tick)}, &GlibTimers::ended);
    // The map keeps the reference the source was created with, and attaching takes another for the
    // context.
    m_live.emplace(id, source);
    g_source_attach(source, nullptr);
    return id;
}

void GlibTimers::cancel(TimerId id)
{
    auto found = m_live.find(id);
    if (found == m_live.end())
    {
        return;
    }
    // Destroying runs `ended`, which drops our reference and the entry.
    g_source_destroy(found->second);
}

} // namespace lurq::platform
