#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "util/result.hpp"

namespace lurq::framework
{

/// Event names: one or more letters, digits, "-", "/", ":" or "_".
bool is_valid_event_name(std::string_view name);

/// The payload as ASCII-only JSON text (U+2028, U+2029 and every other non-ASCII character escaped), handed to
/// the page as data and parsed there; it is never pasted into script text.
std::string encode_event_payload(const nlohmann::json& payload);

/// A window's page as the receiver of events. deliver_event may be called from any thread; the platform side
/// moves it to the event-loop thread.
class EventTarget
{
  public:
    virtual ~EventTarget() = default;
    virtual void deliver_event(std::string_view name, std::string_view payload_json) = 0;
};

/// Routes events to windows by label. Targets are held weakly: an event for a window that is gone is dropped.
/// Safe from any thread.
class EventBus
{
  public:
    void attach(std::string label, std::weak_ptr<EventTarget> target);
    void detach(std::string_view label);

    /// Errors: "invalid_event_name"; "window_not_found" when no live window has `label` (the event is dropped).
    util::result<void> emit_to(std::string_view label, std::string_view name, const nlohmann::json& payload);

    /// Sends to every live window; errors only on "invalid_event_name".
    util::result<void> emit_all(std::string_view name, const nlohmann::json& payload);

  private:
    std::mutex m_mutex;
    std::map<std::string, std::weak_ptr<EventTarget>, std::less<>> m_targets;
};

} // namespace lurq::framework
