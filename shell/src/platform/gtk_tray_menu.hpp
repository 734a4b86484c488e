#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "framework/tray.hpp"

typedef struct _GtkWidget GtkWidget;
typedef union _GdkEvent GdkEvent;

namespace lurq::platform
{

/// The tray icon's menu: its items in order, enabled, without accelerators; choosing one reports its id.
/// Main thread only.
class GtkTrayMenu
{
  public:
    GtkTrayMenu(const std::vector<framework::TrayMenuItem>& items, std::function<void(std::string_view id)> chosen);
    ~GtkTrayMenu();
    GtkTrayMenu(const GtkTrayMenu&) = delete;
    GtkTrayMenu& operator=(const GtkTrayMenu&) = delete;

    /// Opens the menu at the pointer of the button press `trigger`.
    void popup(GdkEvent* trigger);

  private:
    GtkWidget* m_menu = nullptr;
    std::function<void(std::string_view id)> m_chosen;
};

} // namespace lurq::platform
