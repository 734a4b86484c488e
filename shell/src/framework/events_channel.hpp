#pragma once

#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "framework/events.hpp"
#include "framework/web_view.hpp"

namespace lurq::framework
{

/// Whether `value` can name a page document on the events channel: 1 to 64 letters, digits and '-'.
bool is_document_id(const nlohmann::json& value);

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

    /// A request from the page document `document` (an id the page made up at its start). A newer document takes
    /// the channel: the older one's open request, and any it sends later, are answered `null`, which ends its
    /// polling. A document left behind by a reload can stay alive (the web view may keep it for going back), and
    /// two documents taking turns would each answer the other's request at once: a busy loop whose events land
    /// in whichever document happened to hold the request. The same document asking again replaces its open
    /// request, which gets an empty batch.
    void open_request(const std::string& document, ScriptMessageReply reply);

    static constexpr std::size_t max_retired = 64;

  private:
    void enqueue(std::string item);
    void flush();
    bool retired(const std::string& document) const;

    Post m_post;
    std::deque<std::string> m_queue;
    ScriptMessageReply m_open;
    std::string m_document;
    std::deque<std::string> m_retired;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace lurq::framework
