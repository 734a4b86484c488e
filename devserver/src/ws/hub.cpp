/*
 * Keeps the live sockets by connection and by user, answers the frames clients send, and fans
 * server events out to them. A connection enters through add, its incoming text goes through
 * on_client_text, which returns the replies for the caller to write, and it leaves through remove.
 * Pushed events that carry an id are remembered per connection until the client's ack arrives or
 * the bounds push them out. The public methods take the one mutex themselves; next_id, on_event,
 * fan_out and record_ack expect it to be held already, and since it is not recursive they must not
 * call a public method.
 */
#include "ws/hub.hpp"

#include "http/response.hpp"
#include "http/text.hpp"

namespace lurq::devserver::ws
{
namespace
{

using nlohmann::json;

// Bounds of what the hub remembers for the controls; the oldest go first.
constexpr size_t k_max_acks = 10000;
// Limits two things in fan_out: the outstanding (message, connection) pairs and the length of the
// id order list.
constexpr size_t k_max_unacked_pairs = 20000;
constexpr int k_max_frame_depth = 32;

// The envelope shared by outgoing frames. An empty `msg_id` leaves the field out instead of
// sending an empty text.
json frame(const std::string& type, const std::string& msg_id, int64_t now_ms)
{
    json out = {{"version", 1}, {"type", type}, {"ts", now_ms}};
    if (!msg_id.empty())
        out["msgId"] = msg_id;
    return out;
}

// A missing field and one that is not a text both read as empty, so callers need only one check.
std::string text_of(const json& value, const char* key)
{
    auto it = value.find(key);
    return it != value.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Returns payload.data, or null when either level is missing or the payload is not an object.
// Callers test is_object() before reading from it.
json data_of(const json& value)
{
    auto payload = value.find("payload");
    if (payload == value.end() || !payload->is_object())
        return nullptr;
    auto data = payload->find("data");
    return data == payload->end() ? json(nullptr) : *data;
}

} // namespace

// One counter serves every prefix, so numbers are not consecutive within one: "conn-1" may be
// followed by "srv-2". reset() leaves the counter running, so later ids do not repeat earlier
// ones.
std::string Hub::next_id(const char* prefix)
{
    return std::string(prefix) + std::to_string(++m_counter);
}

std::string Hub::add(std::shared_ptr<Socket> socket, const std::string& user_no, const std::string& client_type,
                     const std::string& version, int64_t now_ms)
{
    std::lock_guard lock(m_mutex);
    const std::string id = next_id("conn-");
    Entry entry{std::move(socket), {}};
    entry.info = {id, user_no, client_type, version, now_ms};
    // Both maps change under the same lock. fan_out and presence rely on this when they call
    // m_entries.at() with ids taken from m_by_user.
    m_entries.emplace(id, std::move(entry));
    m_by_user[user_no].insert(id);
    return id;
}

// An unknown id is ignored, which also covers a removal that comes after forget_all. Pushes the
// connection had not acknowledged stay in m_unacked.
void Hub::remove(const std::string& connection_id)
{
    std::lock_guard lock(m_mutex);
    auto it = m_entries.find(connection_id);
    if (it == m_entries.end())
        return;
    auto user = m_by_user.find(it->second.info.user_no);
    if (user != m_by_user.end())
    {
        user->second.erase(connection_id);
        // No empty set is left behind, so a user is in m_by_user only while a socket is
        // registered.
        if (user->second.empty())
            m_by_user.erase(user);
    }
    m_entries.erase(it);
}

// An unknown connection still gets a frame, with an empty user. The advertised timeout is the
// interval plus five seconds: 25000 gives 30000.
std::string Hub::ready_frame(const std::string& connection_id, int64_t now_ms) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_entries.find(connection_id);
    const std::string user = it == m_entries.end() ? std::string() : it->second.info.user_no;
    json out = frame("ready", "ready-" + connection_id, now_ms);
    out["connectionId"] = connection_id;
    out["payload"] = {{"data",
                       {{"userId", user},
                        {"identityId", user},
                        {"podId", "devserver"},
                        {"subscriptions", json::array({"user." + user})},
                        {"heartbeatIntervalMs", m_config.heartbeat_interval_ms},
                        {"heartbeatTimeoutMs", m_config.heartbeat_interval_ms + 5000}}}};
    return http::to_text(out);
}

std::vector<Reply> Hub::on_client_text(const std::string& connection_id, const std::string& text, int64_t now_ms)
{
    // Depth is checked on the raw text, before any JSON value is built from it. This and the parse
    // run outside the lock, so a large frame does not hold up other sockets.
    if (!http::json_depth_within(text, k_max_frame_depth))
        return {};
    const json parsed = json::parse(text, nullptr, false);
    if (!parsed.is_object())
        return {};
    const std::string type = text_of(parsed, "type");
    const std::string msg_id = text_of(parsed, "msgId");
    std::lock_guard lock(m_mutex);
    auto it = m_entries.find(connection_id);
    if (it == m_entries.end())
        return {};
    Entry& entry = it->second;
    if (type == "ping")
    {
        entry.info.pings += 1;
        entry.info.last_ping_at = now_ms;
        const json data = data_of(parsed);
        // A ping whose data is an object without `appState` clears the stored state; a ping
        // without a data object keeps it.
        if (data.is_object())
            entry.info.app_state = text_of(data, "appState");
        // The ping has been counted by now, so the statistics stay right even when answers are
        // switched off.
        if (!m_config.answer_pings || msg_id.empty())
            return {};
        json answer = frame("ack", next_id("srv-"), now_ms);
        answer["ackId"] = msg_id;
        answer["payload"] = {{"data", {{"ts", now_ms}}}};
        return {{http::to_text(answer), 0}};
    }
    if (type == "ack")
    {
        const json data = data_of(parsed);
        // The acknowledged push is named by payload.data.messageId; the frame's own `ackId` is
        // only logged.
        const std::string message_id = data.is_object() ? text_of(data, "messageId") : std::string();
        m_acks.push_back({{"userNo", entry.info.user_no},
                          {"connectionId", connection_id},
                          {"messageId", message_id},
                          {"ackId", text_of(parsed, "ackId")},
                          {"at", now_ms}});
        while (m_acks.size() > k_max_acks)
            m_acks.pop_front();
        record_ack(connection_id, message_id);
        return {};
    }
    if (type == "event")
        return on_event(entry, parsed, now_ms);
    return {};
}

// Builds the answer to one client event. The event is counted first; without a `msgId` there is
// nothing to refer to, so it gets no answer and uses up no rule.
std::vector<Reply> Hub::on_event(Entry& entry, const json& parsed, int64_t now_ms)
{
    const std::string msg_id = text_of(parsed, "msgId");
    auto payload = parsed.find("payload");
    const std::string event = payload != parsed.end() && payload->is_object() ? text_of(*payload, "event") : "";
    entry.info.events += 1;
    if (msg_id.empty())
        return {};
    EventRule applied;
    for (auto rule = m_rules.begin(); rule != m_rules.end(); ++rule)
    {
        if (!rule->event.empty() && rule->event != event)
            continue;
        // Copied before the countdown, because the erase below destroys the rule. With `times` 2
        // the first match leaves 1 and the second reaches 0 and removes it; -1 is never counted
        // down. The loop must end right after the erase, since the iterator is no longer valid.
        applied = *rule;
        if (rule->times > 0 && --rule->times == 0)
            m_rules.erase(rule);
        break;
    }
    // Silence wins over a nack code in the same rule, and has already used up one of its `times`.
    if (applied.silent)
        return {};
    if (!applied.nack_code.empty())
    {
        json answer = frame("nack", next_id("srv-"), now_ms);
        answer["ackId"] = msg_id;
        json data = {{"code", applied.nack_code}};
        if (!applied.nack_message.empty())
            data["message"] = applied.nack_message;
        answer["payload"] = {{"data", data}};
        return {{http::to_text(answer), applied.delay_ms}};
    }
    json answer = frame("ack", next_id("srv-"), now_ms);
    answer["ackId"] = msg_id;
    // m_seq grows only for acked events, so nacked or silenced ones leave no gap in the sequence.
    answer["payload"] = {{"data", {{"messageId", next_id("evt-")}, {"seq", ++m_seq}, {"ts", now_ms}}}};
    return {{http::to_text(answer), applied.delay_ms}};
}

void Hub::record_ack(const std::string& connection_id, const std::string& message_id)
{
    auto it = m_unacked.find(message_id);
    // A repeated ack, or one from a connection that was not sent the message, erases nothing and
    // returns here. Otherwise m_unacked_pairs would be lowered twice for one pair.
    if (it == m_unacked.end() || it->second.connections.erase(connection_id) == 0)
        return;
    m_unacked_pairs -= 1;
    if (it->second.connections.empty())
        m_unacked.erase(it);
}

int Hub::fan_out(const std::vector<std::string>& user_nos, const std::string& event, const json& data,
                 const std::string& msg_id, int64_t now_ms)
{
    json out = frame("event", msg_id, now_ms);
    out["payload"] = {{"event", event}, {"data", data}};
    const Frame text = std::make_shared<const std::string>(http::to_text(out));
    int delivered = 0;
    Unacked* pending = nullptr;
    if (!msg_id.empty())
    {
        // Reusing an id continues its existing entry: event and time are overwritten, while
        // connections still waiting stay in the set.
        pending = &m_unacked[msg_id];
        pending->event = event;
        pending->at = now_ms;
        m_unacked_order.push_back(msg_id);
    }
    std::set<std::string> seen;
    for (const auto& user_no : user_nos)
    {
        auto user = m_by_user.find(user_no);
        // A user listed twice is served once; users with no socket are skipped.
        if (user == m_by_user.end() || !seen.insert(user_no).second)
            continue;
        for (const auto& connection_id : user->second)
        {
            // send() only queues, so calling it under the lock cannot block on a slow client.
            m_entries.at(connection_id).socket->send(text);
            ++delivered;
            // Only a newly inserted pair is counted, which keeps the total right when an id is
            // reused.
            if (pending && pending->connections.insert(connection_id).second)
                ++m_unacked_pairs;
        }
    }
    // Nobody was online, so no ack can come and the entry is dropped.
    if (pending && pending->connections.empty())
        m_unacked.erase(msg_id);
    // Ids of fully acknowledged pushes stay in the order list until they reach its front; the list is bounded too.
    while (!m_unacked_order.empty() &&
           (m_unacked_pairs > k_max_unacked_pairs || m_unacked_order.size() > k_max_unacked_pairs ||
            m_unacked.count(m_unacked_order.front()) == 0))
    {
        auto oldest = m_unacked.find(m_unacked_order.front());
        m_unacked_order.pop_front();
        if (oldest == m_unacked.end())
            continue;
        // Takes off all pairs of the oldest push at once: 20001 pairs with 3 on the oldest become
        // 19998, and trimming stops there.
        m_unacked_pairs -= oldest->second.connections.size();
        m_unacked.erase(oldest);
    }
    if (m_unacked.empty())
        m_unacked_order.clear();
    return delivered;
}

json Hub::push(const std::string& user_no, const std::string& event, const json& data,
               std::optional<std::string> msg_id, int64_t now_ms)
{
    std::lock_guard lock(m_mutex);
    // No value means an untracked push without an id, an empty text means a fresh id, and other
    // text is used as given.
    std::string id = msg_id ? (msg_id->empty() ? next_id("srv-") : *msg_id) : std::string();
    const int delivered = fan_out({user_no}, event, data, id, now_ms);
    return {{"msgId", id.empty() ? json(nullptr) : json(id)}, {"delivered", delivered}};
}

int Hub::push_many(const std::vector<std::string>& user_nos, const std::string& event, const json& data, int64_t now_ms)
{
    std::lock_guard lock(m_mutex);
    return fan_out(user_nos, event, data, next_id("srv-"), now_ms);
}

// Entries stay registered until remove() is called for them, so a second drop before that counts
// the same sockets again.
int Hub::drop(const std::string& user_no)
{
    std::lock_guard lock(m_mutex);
    int count = 0;
    for (auto& [_, entry] : m_entries)
    {
        if (user_no.empty() || entry.info.user_no == user_no)
        {
            entry.socket->close();
            ++count;
        }
    }
    return count;
}

// Test and decrement share one lock, so simultaneous upgrades cannot use the same refusal. With 2
// set, two calls return the status and the third returns nothing.
std::optional<unsigned> Hub::take_refusal()
{
    std::lock_guard lock(m_mutex);
    if (m_config.refuse_upgrades <= 0)
        return std::nullopt;
    m_config.refuse_upgrades -= 1;
    return m_config.refuse_status;
}

SocketConfig Hub::config() const
{
    std::lock_guard lock(m_mutex);
    return m_config;
}

void Hub::set_config(const SocketConfig& config)
{
    std::lock_guard lock(m_mutex);
    m_config = config;
}

void Hub::set_event_rules(std::vector<EventRule> rules)
{
    std::lock_guard lock(m_mutex);
    m_rules = std::move(rules);
}

// `times` in the copy is what is left, not what was set.
std::vector<EventRule> Hub::event_rules() const
{
    std::lock_guard lock(m_mutex);
    return m_rules;
}

std::vector<SocketInfo> Hub::sockets() const
{
    std::lock_guard lock(m_mutex);
    std::vector<SocketInfo> out;
    for (const auto& [_, entry] : m_entries)
        out.push_back(entry.info);
    return out;
}

json Hub::acks() const
{
    std::lock_guard lock(m_mutex);
    return json(m_acks);
}

json Hub::unacked() const
{
    std::lock_guard lock(m_mutex);
    json out = json::array();
    std::set<std::string> listed;
    // m_unacked has no order of its own, so the order list supplies it. Ids already acknowledged,
    // or listed twice through reuse, are skipped.
    for (const auto& msg_id : m_unacked_order)
    {
        auto it = m_unacked.find(msg_id);
        if (it == m_unacked.end() || !listed.insert(msg_id).second)
            continue;
        json users = json::array();
        std::set<std::string> user_set;
        for (const auto& connection_id : it->second.connections)
        {
            auto entry = m_entries.find(connection_id);
            // A connection that has since been removed still shows under `connections` but no
            // longer adds a user.
            if (entry != m_entries.end())
                user_set.insert(entry->second.info.user_no);
        }
        out.push_back({{"msgId", msg_id},
                       {"event", it->second.event},
                       {"at", it->second.at},
                       {"connections", json(it->second.connections)},
                       {"userNos", json(user_set)}});
    }
    return out;
}

json Hub::presence(const std::string& user_no) const
{
    std::lock_guard lock(m_mutex);
    std::set<std::string> types;
    if (auto user = m_by_user.find(user_no); user != m_by_user.end())
    {
        for (const auto& connection_id : user->second)
            types.insert(m_entries.at(connection_id).info.client_type);
    }
    return {{"online", !types.empty()}, {"clientTypes", json(std::vector<std::string>(types.begin(), types.end()))}};
}

// Only asks the sockets to close; their entries remain until remove() is called. The configuration
// returns to its defaults.
void Hub::reset()
{
    std::lock_guard lock(m_mutex);
    for (auto& [_, entry] : m_entries)
        entry.socket->close();
    m_config = {};
    m_rules.clear();
    m_acks.clear();
    m_unacked.clear();
    m_unacked_order.clear();
    m_unacked_pairs = 0;
}

// Drops the hub's references without calling close(), which would queue work on the sockets.
void Hub::forget_all()
{
    std::lock_guard lock(m_mutex);
    m_entries.clear();
    m_by_user.clear();
}

} // namespace lurq::devserver::ws
