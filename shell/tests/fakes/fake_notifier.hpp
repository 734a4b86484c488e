#pragma once

#include <cstdint>
#include <vector>

#include "framework/plugins/notifications_plugin.hpp"

namespace lurq::fakes
{

/// A notification service that records what it was sent and answers ids 1, 2, ... while `service` is on.
class FakeNotifier final : public framework::plugins::Notifier
{
  public:
    bool available() override { return service; }
    util::result<std::uint32_t> send(const framework::plugins::Notification& notification) override
    {
        if (!service)
        {
            return util::make_error("unavailable", "no notification service");
        }
        sent.push_back(notification);
        return ++last_id;
    }
    void set_events(framework::plugins::NotificationEvents value) override { events = std::move(value); }

    bool service = true;
    std::uint32_t last_id = 0;
    std::vector<framework::plugins::Notification> sent;
    framework::plugins::NotificationEvents events;
};

} // namespace lurq::fakes
