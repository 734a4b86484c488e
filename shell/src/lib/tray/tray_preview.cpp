/*
 * Runs the small panel that opens when the pointer enters the tray icon during an alert. An entry
 * stores the icon's rectangle and hands the payload to the panel's page, and only the page's size
 * report places and shows the window. Leaving the icon or the panel starts a delayed hide, which a
 * newer event cancels by raising a generation counter. All functions share one TrayPreviewState,
 * and the window is hidden rather than destroyed so that later entries reuse it.
 */
#include "lib/tray/tray_preview.hpp"

#include <cmath>

#include "framework/logging.hpp"
#include "lib/app_events.hpp"
#include "lib/tray/tray_alert.hpp"
#include "lib/tray/tray_preview_placement.hpp"
#include "lib/window_policy.hpp"

namespace lurq::lib
{
namespace
{

// The payload is null until set_payload is first called, so an entry before that opens nothing.
bool lists_items(const nlohmann::json& payload)
{
    if (!payload.is_object())
    {
        return false;
    }
    auto items = payload.find("items");
    return items != payload.end() && items->is_array() && !items->empty();
}

void stop_alert(framework::App& app)
{
    if (auto* alert = app.try_state<TrayAlertState>())
    {
        alert->set_alert(false);
    }
}

void create_tray_preview_window(framework::App& app)
{
    auto created = app.create_window(tray_preview_window_config(app.context()));
    if (!created)
    {
        // The failure is only logged; the next qualifying entry finds no window and tries again.
        framework::app_log()->warn("tray preview window create failed: {}", created.error().message);
        return;
    }
    framework::app_log()->info("tray preview window created");
}

} // namespace

TrayPreviewState::TrayPreviewState(std::shared_ptr<framework::TrayHost> tray,
                                   std::shared_ptr<framework::MainLoopTimers> timers)
    : m_tray(std::move(tray)), m_timers(std::move(timers))
{
}

TrayPreviewState::~TrayPreviewState()
{
    // The pending tick holds a raw pointer to this state, so it must not run after the state is
    // gone.
    m_timers->cancel(m_hide_timer);
}

void TrayPreviewState::set_payload(nlohmann::json payload)
{
    std::lock_guard lock(m_payload_mutex);
    m_payload = std::move(payload);
}

nlohmann::json TrayPreviewState::payload() const
{
    std::lock_guard lock(m_payload_mutex);
    // The copy is made while the lock is held, so the caller can use it without locking.
    return m_payload;
}

void TrayPreviewState::set_tray_rect(const framework::TrayRect& rect)
{
    std::lock_guard lock(m_rect_mutex);
    m_tray_rect = rect;
}

std::optional<framework::TrayRect> TrayPreviewState::tray_rect() const
{
    std::lock_guard lock(m_rect_mutex);
    return m_tray_rect;
}

void TrayPreviewState::replace_hide_timer(framework::MainLoopTimers::TimerId id)
{
    // The old id may be 0 or belong to a timer that has already run.
    m_timers->cancel(m_hide_timer);
    m_hide_timer = id;
}

framework::WindowConfig tray_preview_window_config(const framework::AppContext& context)
{
    framework::WindowConfig config;
    config.label = std::string(tray_preview_label);
    config.page = "tray-preview.html";
    config.title = context.product_name;
    config.width = 264;
    config.height = 160;
    config.visible = false;
    config.resizable = false;
    config.decorations = false;
    config.always_on_top = true;
    config.skip_taskbar = true;
    config.shadow = false;
    config.focus = false;
    config.transparent = true;
    // If no window is labelled "main", the arguments keep their default.
    for (const auto& window : context.windows)
    {
        if (window.label == "main")
        {
            config.web_view_args = window.web_view_args;
        }
    }
    return config;
}

void on_tray_enter(framework::App& app, const framework::TrayRect& rect)
{
    auto* alert = app.try_state<TrayAlertState>();
    auto* state = app.try_state<TrayPreviewState>();
    // The payload alone is not enough: once the alert is off, entering the icon shows nothing even
    // though the items are still stored.
    if (alert == nullptr || !alert->alerting() || state == nullptr)
    {
        return;
    }
    nlohmann::json payload = state->payload();
    if (!lists_items(payload))
    {
        return;
    }
    // These three come before any window work because on_tray_preview_ready reads the rectangle
    // and the wanted flag. The raised generation also voids a hide still pending from an earlier
    // leave.
    state->set_tray_rect(rect);
    state->raise_generation();
    state->wanted = true;
    if (app.get_window(tray_preview_label) == nullptr)
    {
        // Its page asks for the payload itself once it has loaded, then reports its size.
        create_tray_preview_window(app);
        return;
    }
    // Sending the data does not show the window; that waits for the size report.
    if (auto sent = emit_to_window(app, tray_preview_label, "tray-preview-data", payload); !sent)
    {
        framework::app_log()->warn("tray preview emit failed: {}", sent.error().message);
    }
}

void schedule_tray_preview_hide(framework::App& app)
{
    auto* state = app.try_state<TrayPreviewState>();
    if (state == nullptr)
    {
        return;
    }
    // If this leave raises the generation to 5 and the pointer then enters the panel, the
    // generation becomes 6, and the tick that remembers 5 does nothing.
    const std::uint64_t generation = state->raise_generation();
    auto started = state->timers().start(TrayPreviewState::hide_delay,
                                         [&app, state, generation]
                                         {
                                             // The pointer flag covers the other order of events,
                                             // where the panel reports the pointer inside before
                                             // the icon reports it gone. The generation still
                                             // matches then, but the panel must stay.
                                             if (state->generation() == generation && !state->pointer_inside.load())
                                             {
                                                 hide_tray_preview_now(app);
                                             }
                                             // One run is enough, so the tick does not ask to be
                                             // repeated.
                                             return false;
                                         });
    if (!started)
    {
        framework::app_log()->warn("tray preview hide timer failed: {}", started.error().message);
        // Drops the earlier timer as well; its generation is out of date anyway.
        state->replace_hide_timer(0);
        return;
    }
    state->replace_hide_timer(started.value());
}

void hide_tray_preview_now(framework::App& app)
{
    auto* state = app.try_state<TrayPreviewState>();
    if (state == nullptr)
    {
        return;
    }
    // Makes any pending delayed hide void, so it cannot close a panel opened again in the
    // meantime.
    state->raise_generation();
    // A flag left true would make later delayed hides do nothing.
    state->pointer_inside.store(false);
    state->wanted = false;
    if (framework::Window* window = app.get_window(tray_preview_label))
    {
        (void)window->hide();
    }
}

void on_tray_preview_mouse(framework::App& app, bool inside)
{
    auto* state = app.try_state<TrayPreviewState>();
    if (state == nullptr)
    {
        return;
    }
    // Stored before the hide is scheduled, since the tick reads this flag when it decides.
    state->pointer_inside.store(inside);
    if (inside)
    {
        state->raise_generation();
        return;
    }
    schedule_tray_preview_hide(app);
}

void on_tray_preview_ready(framework::App& app, double width, double height)
{
    auto* state = app.try_state<TrayPreviewState>();
    framework::Window* window = app.get_window(tray_preview_label);
    if (state == nullptr || window == nullptr)
    {
        return;
    }
    auto rect = state->tray_rect();
    // A page that loads after the pointer has already gone stays hidden.
    if (!rect || !state->wanted)
    {
        return;
    }
    // Rounding up, for instance 160.2 to 161, keeps the last fraction of the content inside the
    // window.
    const double w = std::ceil(clamp_preview_extent(width));
    const double h = std::ceil(clamp_preview_extent(height));
    std::optional<framework::MonitorInfo> monitor;
    if (state->tray() != nullptr)
    {
        // The icon's centre picks the monitor: an icon at x = 1000 with width 24 is looked up at
        // 1012.
        monitor = state->tray()->monitor_at(rect->x + rect->width / 2, rect->y + rect->height / 2);
    }
    // The scale is a divisor below, so zero, negative, infinite or NaN values, like an unknown
    // monitor, fall back to 1.
    const double scale = monitor && std::isfinite(monitor->scale) && monitor->scale > 0 ? monitor->scale : 1.0;
    // Placement works in device pixels, while the bounds are set in scaled units: at scale 1.5, a
    // device x of 1500 becomes 1000. Width and height are passed on unscaled.
    const DevicePoint at =
        place_tray_preview(*rect, scale, w, h, monitor ? std::optional(monitor->work_area) : std::nullopt);
    (void)window->set_bounds(round_to_i32(at.x / scale), round_to_i32(at.y / scale), static_cast<int>(w),
                             static_cast<int>(h));
    (void)window->show();
}

void open_tray_preview_conversation(framework::App& app, const std::string& conversation_id,
                                    const std::string& conversation_type)
{
    // The panel goes first, so it no longer covers the screen when the main window comes forward.
    hide_tray_preview_now(app);
    stop_alert(app);
    show_main_window(app);
    (void)emit_to_window(app, "main", "tray://open-conversation",
                         nlohmann::json{{"conversationId", conversation_id}, {"conversationType", conversation_type}});
}

void ignore_tray_preview(framework::App& app)
{
    hide_tray_preview_now(app);
    // With the alert off, entering the icon opens no preview until set_alert(true) is called
    // again.
    stop_alert(app);
}

} // namespace lurq::lib
