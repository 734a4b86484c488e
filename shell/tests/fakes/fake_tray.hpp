#pragma once

#include <optional>
#include <string>
#include <vector>

#include "framework/tray.hpp"

namespace lurq::fakes
{

/// A tray icon that records every icon it was given and reports what a test makes it report.
class FakeTrayIcon final : public framework::TrayIcon
{
  public:
    util::result<void> set_icon(const framework::RgbaImage& image) override
    {
        shown.emplace_back(image.rgba);
        return util::success();
    }
    bool docked() const override { return is_docked; }

    bool is_docked = true;
    std::vector<std::string> shown;
};

/// A notification area with one monitor; keeps the last icon's config and handlers so tests can fire events.
class FakeTrayHost final : public framework::TrayHost
{
  public:
    util::result<std::unique_ptr<framework::TrayIcon>> create_icon(const framework::TrayIconConfig& made_with,
                                                                   framework::TrayIconHandlers with) override
    {
        if (fail)
        {
            return util::make_error("tray_failed", "refused by the test");
        }
        config = made_with;
        handlers = std::move(with);
        auto made = std::make_unique<FakeTrayIcon>();
        icon = made.get();
        return std::unique_ptr<framework::TrayIcon>(std::move(made));
    }

    std::optional<framework::MonitorInfo> monitor_at(double, double) override { return monitor; }

    bool fail = false;
    std::optional<framework::MonitorInfo> monitor;
    framework::TrayIconConfig config;
    framework::TrayIconHandlers handlers;
    FakeTrayIcon* icon = nullptr;
};

} // namespace lurq::fakes
