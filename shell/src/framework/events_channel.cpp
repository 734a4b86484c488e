/*
 * Queues one window's events and sends them as a batch whenever the page has a request open.
 * `deliver_event` builds the item on the caller's thread and posts it; the queue, the open request
 * and the document ids are then touched only by the posted task and by `open_request`. Both end in
 * `flush`, so whichever comes second, event or request, triggers the answer.
 */
#include "framework/events_channel.hpp"

#include <algorithm>
#include <memory>

#include "framework/bridge_message.hpp"

namespace lurq::framework
{

bool is_document_id(const nlohmann::json& value)
{
    if (!value.is_string())
    {
        return false;
    }
    const auto& text = value.get_ref<const std::string&>();
    return !text.empty() && text.size() <= 64 &&
           std::all_of(text.begin(), text.end(),
                       [](char c) {
                           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                                  c == '-';
                       });
}

PageEventChannel::PageEventChannel(Post post) : m_post(std::move(post)) {}

void PageEventChannel::deliver_event(std::string_view name, std::string_view payload_json)
{
    // The name passed the event-name rule and the payload came from the JSON writer, so both splice safely.
    std::string item =
        "{\"name\":" + to_ascii_json(std::string(name)) + ",\"payload\":" + std::string(payload_json) + "}";
    // The task captures `this` without owning it. `m_alive` expires with the channel, so a task
    // that runs later drops its event.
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

void PageEventChannel::open_request(const std::string& document, ScriptMessageReply reply)
{
    // This must come first: a retired id also differs from `m_document` and would otherwise count
    // as newer.
    if (retired(document))
    {
        return reply(std::string("null"));
    }
    // A document first seen now is newer than the one holding the channel: documents are seen in load order, as
    // each polls from its first script on.
    const bool newer = document != m_document;
    // An empty `m_document` means no page has asked yet, so there is nothing to retire. When B
    // follows A, A is retired and its open request gets `null`.
    if (newer && !m_document.empty())
    {
        m_retired.push_back(m_document);
        if (m_retired.size() > max_retired)
        {
            m_retired.pop_front();
        }
    }
    m_document = document;
    if (m_open)
    {
        auto superseded = std::move(m_open);
        m_open = nullptr;
        superseded(std::string(newer ? "null" : "[]"));
    }
    m_open = std::move(reply);
    flush();
}

bool PageEventChannel::retired(const std::string& document) const
{
    return std::find(m_retired.begin(), m_retired.end(), document) != m_retired.end();
}

void PageEventChannel::enqueue(std::string item)
{
    // At 256 items the oldest goes before the new one is added, so the queue never grows past the
    // limit.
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
    // Cleared before the call, as a moved-from object need not test as empty and a reply must be
    // used only once.
    m_open = nullptr;
    reply(std::move(batch));
}

} // namespace lurq::framework
