/*
 * Checks event names, turns payloads into JSON text and hands both to the windows registered by
 * label. Both emit methods follow the same steps: reject a bad name, take owning pointers to the
 * live targets under the mutex, then deliver with the mutex released. Expired targets are removed
 * as they are met, so `detach` is not the only way an entry leaves the map.
 */
#include "framework/events.hpp"

#include <algorithm>
#include <vector>

#include "framework/bridge_message.hpp"

namespace lurq::framework
{

bool is_valid_event_name(std::string_view name)
{
    // all_of is true for an empty range, so emptiness needs its own test. "chat:new/1" passes,
    // while "chat.new" fails on the dot.
    return !name.empty() && std::all_of(name.begin(), name.end(),
                                        [](char c)
                                        {
                                            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                                   (c >= '0' && c <= '9') || c == '-' || c == '/' || c == ':' ||
                                                   c == '_';
                                        });
}

std::string encode_event_payload(const nlohmann::json& payload)
{
    return to_ascii_json(payload);
}

void EventBus::attach(std::string label, std::weak_ptr<EventTarget> target)
{
    std::lock_guard lock(m_mutex);
    // Attaching a label again replaces its former target.
    m_targets[std::move(label)] = std::move(target);
}

void EventBus::detach(std::string_view label)
{
    std::lock_guard lock(m_mutex);
    if (auto found = m_targets.find(label); found != m_targets.end())
    {
        m_targets.erase(found);
    }
}

util::result<void> EventBus::emit_to(std::string_view label, std::string_view name, const nlohmann::json& payload)
{
    if (!is_valid_event_name(name))
    {
        return util::make_error("invalid_event_name", "event name `" + std::string(name) + "` is not allowed");
    }
    std::shared_ptr<EventTarget> target;
    {
        std::lock_guard lock(m_mutex);
        if (auto found = m_targets.find(label); found != m_targets.end())
        {
            // The owning pointer keeps the target alive through the delivery below, even if its
            // window goes away meanwhile.
            target = found->second.lock();
            if (!target)
            {
                m_targets.erase(found);
            }
        }
    }
    if (!target)
    {
        return util::make_error("window_not_found", "no window `" + std::string(label) + "`; event dropped");
    }
    // Delivered outside the lock: a target may emit again from inside.
    target->deliver_event(name, encode_event_payload(payload));
    return util::success();
}

util::result<void> EventBus::emit_all(std::string_view name, const nlohmann::json& payload)
{
    if (!is_valid_event_name(name))
    {
        return util::make_error("invalid_event_name", "event name `" + std::string(name) + "` is not allowed");
    }
    std::vector<std::shared_ptr<EventTarget>> live;
    {
        std::lock_guard lock(m_mutex);
        for (auto it = m_targets.begin(); it != m_targets.end();)
        {
            if (auto target = it->second.lock())
            {
                live.push_back(std::move(target));
                ++it;
            }
            else
            {
                // erase returns the next entry; advancing the erased iterator would be undefined
                // behaviour.
                it = m_targets.erase(it);
            }
        }
    }
    // Encoded once, so every target gets the same text.
    const std::string text = encode_event_payload(payload);
    for (const auto& target : live)
    {
        target->deliver_event(name, text);
    }
    return util::success();
}

} // namespace lurq::framework
