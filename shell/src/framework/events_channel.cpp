#include "framework/events_channel.hpp"

#include <memory>

#include "framework/bridge_message.hpp"

namespace lurq::framework
{

PageEventChannel::PageEventChannel(Post post) : m_post(std::move(post)) {}

void PageEventChannel::deliver_event(std::string_view name, std::string_view payload_json)
{
    // The name passed the event-name rule and the payload came from the JSON writer, so both splice safely.
    std::string item =
        "{\"name\":" + to_ascii_json(std::string(name)) + ",\"payload\":" + std::string(payload_json) + "}";
    std::weak_ptr<bool> alive = m_alive;
    m_post(
        [this, alive, item = std::move(item)]() mutable
        {
            if (alive.lock())
            {
                enqueue(std::move(item));
            }
        });
}

void PageEventChannel::open_request(ScriptMessageReply reply)
{
    if (m_open)
    {
        auto superseded = std::move(m_open);
        m_open = nullptr;
        superseded(std::string("[]"));
    }
    m_open = std::move(reply);
    flush();
}

void PageEventChannel::enqueue(std::string item)
{
    if (m_queue.size() >= max_queued)
    {
        m_queue.pop_front();
    }
    m_queue.push_back(std::move(item));
    flush();
}

void PageEventChannel::flush()
{
    if (!m_open || m_queue.empty())
    {
        return;
    }
    std::string batch = "[";
    for (std::size_t i = 0; i < m_queue.size(); ++i)
    {
        batch += (i == 0 ? "" : ",") + m_queue[i];
    }
    batch += "]";
    m_queue.clear();
    auto reply = std::move(m_open);
    m_open = nullptr;
    reply(std::move(batch));
}

} // namespace lurq::framework
