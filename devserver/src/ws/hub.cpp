#include "ws/hub.hpp"

#include <set>

namespace lurq::devserver::ws
{
namespace
{

using nlohmann::json;

json frame(const std::string& type, const std::string& msg_id, int64_t now_ms)
{
    json out = {{"version", 1}, {"type", type}, {"ts", now_ms}};
    if (!msg_id.empty())
        out["msgId"] = msg_id;
    return out;
}

std::string text_of(const json& value, const char* key)
{
    auto it = value.find(key);
    return it != value.end() && it->is_string() ? it->get<std::string>() : std::string();
}

json data_of(const json& value)
{
    auto payload = value.find("payload");
    if (payload == value.end() || !payload->is_object())
        return nullptr;
    auto data = payload->find("data");
    return data == payload->end() ? json(nullptr) : *data;
}

} // namespace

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
    m_entries.emplace(id, std::move(entry));
    return id;
}

void Hub::remove(const std::string& connection_id)
{
    std::lock_guard lock(m_mutex);
    m_entries.erase(connection_id);
}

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
    return out.dump();
}

std::vector<Reply> Hub::on_client_text(const std::string& connection_id, const std::string& text, int64_t now_ms)
{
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
        if (data.is_object())
            entry.info.app_state = text_of(data, "appState");
        if (!m_config.answer_pings || msg_id.empty())
            return {};
        json answer = frame("ack", next_id("srv-"), now_ms);
        answer["ackId"] = msg_id;
        answer["payload"] = {{"data", {{"ts", now_ms}}}};
        return {{answer.dump(), 0}};
    }
    if (type == "ack")
    {
        const json data = data_of(parsed);
        const std::string message_id = data.is_object() ? text_of(data, "messageId") : std::string();
        m_acks.push_back({{"userNo", entry.info.user_no},
                          {"connectionId", connection_id},
                          {"messageId", message_id},
                          {"ackId", text_of(parsed, "ackId")},
                          {"at", now_ms}});
        return {};
    }
    if (type == "event")
        return on_event(entry, parsed, now_ms);
    return {};
}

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
        applied = *rule;
        if (rule->times > 0 && --rule->times == 0)
            m_rules.erase(rule);
        break;
    }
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
        return {{answer.dump(), applied.delay_ms}};
    }
    json answer = frame("ack", next_id("srv-"), now_ms);
    answer["ackId"] = msg_id;
    answer["payload"] = {{"data", {{"messageId", next_id("evt-")}, {"seq", ++m_seq}, {"ts", now_ms}}}};
    return {{answer.dump(), applied.delay_ms}};
}

json Hub::push(const std::string& user_no, const std::string& event, const json& data,
               std::optional<std::string> msg_id, int64_t now_ms)
{
    std::lock_guard lock(m_mutex);
    std::string id = msg_id ? (msg_id->empty() ? next_id("srv-") : *msg_id) : std::string();
    json out = frame("event", id, now_ms);
    out["payload"] = {{"event", event}, {"data", data}};
    const std::string text = out.dump();
    int delivered = 0;
    for (auto& [_, entry] : m_entries)
    {
        if (entry.info.user_no != user_no)
            continue;
        entry.socket->send(text);
        ++delivered;
    }
    return {{"msgId", id.empty() ? json(nullptr) : json(id)}, {"delivered", delivered}};
}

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
    return m_acks;
}

json Hub::presence(const std::string& user_no) const
{
    std::lock_guard lock(m_mutex);
    std::set<std::string> types;
    for (const auto& [_, entry] : m_entries)
    {
        if (entry.info.user_no == user_no)
            types.insert(entry.info.client_type);
    }
    return {{"online", !types.empty()}, {"clientTypes", json(std::vector<std::string>(types.begin(), types.end()))}};
}

void Hub::reset()
{
    std::lock_guard lock(m_mutex);
    for (auto& [_, entry] : m_entries)
        entry.socket->close();
    m_config = {};
    m_rules.clear();
    m_acks = json::array();
}

void Hub::forget_all()
{
    std::lock_guard lock(m_mutex);
    m_entries.clear();
}

} // namespace lurq::devserver::ws
