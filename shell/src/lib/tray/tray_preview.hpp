#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "framework/app.hpp"
#include "framework/timers.hpp"
#include "framework/tray.hpp"

namespace lurq::lib
{

inline constexpr std::string_view tray_preview_label = "tray-preview";

/// The tray preview's state: what the main page asked to show, where the icon was, and whether the panel is
/// still wanted. The payload and the rectangle sit behind their own locks and the pointer flag and the
/// generation are atomics, so they may be read from any thread; everything else is main thread only.
class TrayPreviewState
{
  public:
    static constexpr std::chrono::milliseconds hide_delay{300};

    /// `tray` answers which monitor holds the icon (null: none known); `timers` runs the delayed hide.
    TrayPreviewState(std::shared_ptr<framework::TrayHost> tray, std::shared_ptr<framework::MainLoopTimers> timers);
    ~TrayPreviewState();
    TrayPreviewState(const TrayPreviewState&) = delete;
    TrayPreviewState& operator=(const TrayPreviewState&) = delete;

    void set_payload(nlohmann::json payload);
    nlohmann::json payload() const;
    void set_tray_rect(const framework::TrayRect& rect);
    std::optional<framework::TrayRect> tray_rect() const;

    /// Raised by every event that must cancel a pending delayed hide; answers the new value.
    std::uint64_t raise_generation() { return ++m_generation; }
    std::uint64_t generation() const { return m_generation.load(); }
    std::atomic<bool> pointer_inside{false};

    /// True from a pointer entry that opened or refreshed the preview until the panel is hidden again: the
    /// page's size report shows the panel only while this holds.
    bool wanted = false;

    framework::TrayHost* tray() const { return m_tray.get(); }
    framework::MainLoopTimers& timers() const { return *m_timers; }
    /// The one pending delayed hide; a new one replaces it.
    void replace_hide_timer(framework::MainLoopTimers::TimerId id);

  private:
    std::shared_ptr<framework::TrayHost> m_tray;
    std::shared_ptr<framework::MainLoopTimers> m_timers;
    mutable std::mutex m_payload_mutex;
    nlohmann::json m_payload;
    mutable std::mutex m_rect_mutex;
    std::optional<framework::TrayRect> m_tray_rect;
    std::atomic<std::uint64_t> m_generation{0};
    framework::MainLoopTimers::TimerId m_hide_timer = 0;
};

/// The window "tray-preview": hidden at creation, undecorated, not resizable, above other windows, off the
/// taskbar and pagers, never taking the focus, transparent, 264 x 160, with the main window's web-view arguments.
framework::WindowConfig tray_preview_window_config(const framework::AppContext& context);

// The preview's operations; all run on the main thread and do nothing without a TrayPreviewState.

/// The pointer entered the tray icon: with the alert on and a payload that lists at least one item, remembers
/// the rectangle and sends the payload to the preview page (creating the window the first time).
void on_tray_enter(framework::App& app, const framework::TrayRect& rect);
/// Hides the panel 300 ms from now unless the pointer comes back to the icon or the panel first.
void schedule_tray_preview_hide(framework::App& app);
void hide_tray_preview_now(framework::App& app);
/// The pointer entered (true) or left (false) the preview page.
void on_tray_preview_mouse(framework::App& app, bool inside);
/// The preview page measured itself: size the window, place it by the icon and show it while still wanted.
void on_tray_preview_ready(framework::App& app, double width, double height);
/// A row was clicked: hide, stop the alert, bring the main window and tell its page which conversation.
void open_tray_preview_conversation(framework::App& app, const std::string& conversation_id,
                                    const std::string& conversation_type);
/// The footer was clicked: hide and stop the alert; the payload stays.
void ignore_tray_preview(framework::App& app);

} // namespace lurq::lib
