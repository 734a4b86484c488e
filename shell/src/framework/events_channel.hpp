#pragma once

#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "framework/events.hpp"
#include "framework/web_view.hpp"

namespace lurq::framework
{

/// One window's event delivery. The page keeps one request open on the events handler; the channel answers
/// it with the events queued so far (a JSON array of {"name", "payload"}), so payloads reach the page as
/// data. Events that arrive while no request is open wait, at most `max_queued` of them (oldest dropped).
///
/// deliver_event is safe from any thread: it posts through `post`, which must run tasks on the main thread in
/// order. Everything else runs on the main thread.
class PageEventChannel : public EventTarget
{
  public:
    using Post = std::function<void(std::function<void()>)>;
    static constexpr std::size_t max_queued = 256;

    explicit PageEventChannel(Post post);

    void deliver_event(std::string_view name, std::string_view payload_json) override;

    /// A new request from the page (after a reload, for example) replaces the open one, which gets an empty batch.
    void open_request(ScriptMessageReply reply);

  private:
    void enqueue(std::string item);
    void flush();

    Post m_post;
    std::deque<std::string> m_queue;
    ScriptMessageReply m_open;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace lurq::framework
