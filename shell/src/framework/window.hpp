#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "framework/web_view.hpp"
#include "util/result.hpp"

namespace lurq::framework
{

/// Raw RGBA pixels, row by row, no padding; the bytes are static (linked into the executable).
struct RgbaImage
{
    int width = 0;
    int height = 0;
    std::string_view rgba;
};

/// How a window is created. Sizes are logical pixels; 0 means "not set".
struct WindowConfig
{
    std::string label;
    std::string page; // a key of the asset table without the leading "/", e.g. "index.html"
    std::string title;
    int width = 800;
    int height = 600;
    int min_width = 0;
    int min_height = 0;
    bool visible = true;
    bool resizable = true;
    bool decorations = true;
    bool focus = true;
    bool skip_taskbar = false; // no taskbar button and no place in pagers
    bool always_on_top = false;
    bool transparent = false;
    bool shadow = true;
    // Extra browser arguments of the original web view; kept as data, the web view here takes no command line.
    std::string web_view_args;
};

enum class WindowEventKind : std::uint8_t
{
    CloseRequested,
};

/// A window event handed to the application's hooks; a hook may refuse a close request.
class WindowEvent
{
  public:
    explicit WindowEvent(WindowEventKind kind) : m_kind(kind) {}
    WindowEventKind kind() const { return m_kind; }
    void prevent_close() { m_close_prevented = true; }
    bool close_prevented() const { return m_close_prevented; }

  private:
    WindowEventKind m_kind;
    bool m_close_prevented = false;
};

/// A top-level window with one web view. Every method runs on the main thread; failures carry
/// "window_gone" when the toolkit window no longer exists.
class Window
{
  public:
    virtual ~Window() = default;

    virtual const std::string& label() const = 0;
    virtual util::result<void> show() = 0;
    virtual util::result<void> hide() = 0;
    virtual util::result<void> unminimize() = 0;
    virtual util::result<void> set_focus() = 0;
    virtual util::result<void> iconify() = 0;
    /// Puts the window's top-left corner at (x, y) and sizes its content area to width x height, in logical
    /// pixels, in one step: a shown window is never seen at its new place with its old size.
    /// Errors: "invalid_argument" for a size that is not positive.
    virtual util::result<void> set_bounds(int x, int y, int width, int height) = 0;
    /// Shows a copy of `icon` as this window's icon; an empty image restores the default window icon.
    /// Errors: "invalid_argument" for a size that does not match the pixels.
    virtual util::result<void> set_icon(const RgbaImage& icon) = 0;
    virtual bool is_visible() const = 0;
    virtual WebView& web_view() = 0;
};

} // namespace lurq::framework
